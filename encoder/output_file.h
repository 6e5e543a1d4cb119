#pragma once
// The file a conversion writes. ffmpeg writes into a hidden temporary file beside the output, made
// empty by this run and known only to it; the result appears under its name only at the end of a
// finished or stopped run, and never in place of a file that is there. Anything else removes the
// temporary file, so no partial file is left looking like a result.

#include <string>

namespace encoder {

class OutputFile {
public:
    OutputFile() = default;
    // Removes a temporary file that was not published.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Makes the temporary file beside target: ".<title>.part<n>.<ext>", the extension kept so that
    // ffmpeg chooses the same muxer as for the target.
    bool Create(const std::string& target, std::string& message);
    const std::string& part_path() const { return part_; }
    // The name the result is to take.
    const std::string& target() const { return target_; }
    // Gives the temporary file the target's name or, when a file took that name meanwhile, the next
    // free numbered one ("title(n).ext"); published is the name it got.
    bool Publish(std::string& published, std::string& message);
    void Discard();
    // Puts other's temporary file in place of this one's, which it replaces; other is left without one.
    bool ReplaceWith(OutputFile& other, std::string& message);

private:
    std::string target_;
    std::string part_;
};

// How MoveWithoutReplacing may move a file: each way also tries the ones after it when the file
// system does not support it.
enum class MoveWay {
    RenameNoReplace,  // renameat2 with RENAME_NOREPLACE
    Link,             // a second name, then the first one removed
    Claim,            // the free name claimed with an empty file, which the rename then replaces
};

// Moves from to to when nothing is there; false otherwise, with errno EEXIST when to was taken.
bool MoveWithoutReplacing(const std::string& from, const std::string& to, MoveWay first = MoveWay::RenameNoReplace);

}  // namespace encoder

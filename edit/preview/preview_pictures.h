#pragma once
// The watermark pictures of the edit preview as files for the filter graph: each picture scaled to
// its rectangle, and its alpha as a grey mask. mpv does not rebuild a graph whose text is unchanged,
// so a picture that may look different is written under a fresh name; files a newer graph replaced
// are deleted once that graph is in place. UI thread only.

#include <QImage>
#include <QSize>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "controls/picture_file.h"

struct PictureFiles {
    std::string picture;
    std::string mask;  // empty: the picture is opaque
};

class PreviewPictures {
public:
    enum Slot { kImage = 0, kText = 1 };

    // folder: where the files go; made when it is missing.
    explicit PreviewPictures(std::string folder);
    ~PreviewPictures();
    PreviewPictures(const PreviewPictures&) = delete;
    PreviewPictures& operator=(const PreviewPictures&) = delete;

    // The files of a slot's picture at size, written again under fresh names when the revision or
    // the size changed. The picture is read by load() only then. False, with a message, when it
    // cannot be read or written.
    template <typename Load>
    bool Files(Slot slot, uint64_t revision, QSize size, Load load, PictureFiles& files, std::string& message)
    {
        Entry& entry = entries_[slot];
        if (entry.files && entry.revision == revision && entry.size == size) {
            files = *entry.files;
            return true;
        }
        return Write(entry, revision, size, load(), files, message);
    }

    // Every picture is written anew at its next use (its files may have gone).
    void Forget();
    // Deletes the files that were replaced since the last call.
    void DeleteReplaced();

private:
    struct Entry {
        uint64_t revision = 0;
        QSize size;
        std::optional<PictureFiles> files;
    };
    bool Write(Entry& entry, uint64_t revision, QSize size, const QImage& image, PictureFiles& written,
               std::string& message);
    std::string FreshName(const char* kind);

    std::string folder_;
    Entry entries_[2];
    std::vector<std::string> replaced_;
    uint64_t written_ = 0;
};

#pragma once
// A picture encoded in two halves at once, joined into the one stream the muxer reads: the first half's stream
// as it comes, then the second half's, which waits in a temporary file meanwhile and is read as it grows. Both
// halves are nut streams whose timestamps count from the same start, so they pass as they are.

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace encoder {

class StreamJoin {
public:
    StreamJoin() = default;
    ~StreamJoin();
    StreamJoin(const StreamJoin&) = delete;
    StreamJoin& operator=(const StreamJoin&) = delete;

    // Takes the descriptors: the halves' streams and the joined one's; the second half waits in an unnamed
    // file in folder. False, with why, when that file cannot be made.
    bool Start(int first_fd, int second_fd, int joined_fd, const std::string& folder, std::string& message);
    // The second half is not wanted (the run stopped before the first half ended): the joined stream ends with
    // the first.
    void DropSecond();
    // Waits for the join to end (the halves' outputs closed) and says what went wrong; empty when nothing did.
    // A second half that cannot be read counts only where its encoder gave pictures: without any (a source
    // shorter than its probe said) ffmpeg writes the stream's header alone, if that.
    std::string Finish(bool second_gave_pictures = true);

private:
    void Drain();
    void Join();
    // Reads the second half's file from offset as it grows: the bytes read, 0 once the half has ended.
    int ReadSecond(unsigned char* buffer, int size, int64_t offset);
    void Fail(const std::string& why);

    int first_fd_ = -1;
    int second_fd_ = -1;
    int joined_fd_ = -1;
    int file_fd_ = -1;
    std::thread drain_;
    std::thread join_;
    std::mutex mutex_;
    std::condition_variable grown_;
    int64_t written_ = 0;        // bytes of the second half in the file
    bool second_ended_ = false;  // the second half's stream has closed
    bool dropped_ = false;
    std::string error_;
    std::string second_error_;  // why the second half could not be read

    friend struct SecondHalfReader;
};

}  // namespace encoder

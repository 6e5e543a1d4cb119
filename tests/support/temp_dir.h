#pragma once
// A temporary folder for one test, removed with everything in it when the test ends.

#include <filesystem>
#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // Full path of a file inside the folder.
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes bytes to a file inside the folder and returns its full path.
    std::string write(const std::string& name, const std::string& bytes) const;

private:
    std::string path_;
};

// The whole content of a file, empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// Runs a shell command; true when it exited with status 0.
bool RunCommand(const std::string& command);

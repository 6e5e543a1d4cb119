#pragma once
// Work on outside data that a library may crash or stall on, done in a fork of this process: the
// child does the work and writes its answer into a pipe, the parent waits for it at most a time
// limit and kills the child past it. Whatever the work does to the child (a crash, a corrupted
// heap, an endless loop) stays there.

#include <chrono>
#include <functional>
#include <string>

// Runs work in a forked child and returns true with its answer when the child wrote it and exited
// cleanly within the limit. False otherwise, with failure saying what became of the child ("ended
// by signal 11", "gave no answer within 15 s"). The child keeps none of the parent's open files but
// its answer's pipe, writes nothing to the terminal, runs with the crash signals at their default (a
// handler of the parent, a sanitizer's report or a fuzzer's record of its input do not run there)
// and ends without running exit handlers or destructors. Any thread may call it; the call blocks
// until the child has been reaped. The work must not start threads nor touch what only another
// thread of the parent may use.
bool CallInForkedChild(const std::function<std::string()>& work, std::chrono::milliseconds limit, std::string& answer,
                       std::string& failure);

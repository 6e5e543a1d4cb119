// A stand-in for the encoder in tests. It reads a list of commands from "fake_encoder.cfg" beside
// itself, records its arguments in "fake_encoder.args" (one per line), its process id in
// "fake_encoder.pid" and every byte it reads from standard input in "fake_encoder.stdin".
//
// Commands, one per line:
//   print TEXT          write TEXT to standard output (\r, \n, \\ are escapes)
//   eprint TEXT         the same to standard error
//   sleep MS            sleep
//   wait C              read standard input until the byte C arrives (or it ends)
//   encode TOTAL STEP MS
//                       print "time=T\r" for T = STEP, 2*STEP, ... up to TOTAL, one every MS
//                       milliseconds, like an encoder: 'p' pauses, 's' resumes, 'q' ends with 0
//   sleeper FILE        start a grandchild in the same process group that sleeps for a minute;
//                       its process id goes to FILE
//   move FROM TO        rename the file FROM to TO (paths without blanks)
//   closein             close standard input
//   crash               end with SIGABRT
//   exit N              end with status N
// At the end of the list the program ends with status 0.

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string g_dir;

std::string Unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char c = text[++i];
            out += c == 'r' ? '\r' : c == 'n' ? '\n' : c;
        } else {
            out += text[i];
        }
    }
    return out;
}

void WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            std::exit(3);
        done += static_cast<size_t>(n);
    }
}

void Record(char c)
{
    std::ofstream(g_dir + "/fake_encoder.stdin", std::ios::binary | std::ios::app) << c;
}

// One byte from standard input within timeout_ms (-1: wait without limit); -1 when none came,
// -2 when standard input has ended.
int ReadByte(int timeout_ms)
{
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    if (poll(&fd, 1, timeout_ms) <= 0)
        return -1;
    char c;
    if (::read(STDIN_FILENO, &c, 1) != 1)
        return -2;
    Record(c);
    return static_cast<unsigned char>(c);
}

void Encode(double total, double step, int interval_ms)
{
    bool paused = false;
    double t = 0;
    while (t < total) {
        const int c = ReadByte(interval_ms);
        if (c == 'q')
            std::exit(0);
        if (c == 'p')
            paused = true;
        if (c == 's')
            paused = false;
        if (c >= 0 || paused)
            continue;
        t += step;
        char line[64];
        std::snprintf(line, sizeof line, "frame=1 time=%.2f bitrate=1\r", t);
        WriteAll(STDOUT_FILENO, line);
    }
    WriteAll(STDOUT_FILENO, "\n");
}

}  // namespace

int main(int argc, char** argv)
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return 2;
    self[n] = 0;
    g_dir = self;
    g_dir.erase(g_dir.rfind('/'));

    {
        std::ofstream args(g_dir + "/fake_encoder.args", std::ios::binary);
        for (int i = 0; i < argc; ++i)
            args << argv[i] << '\n';
    }
    std::ofstream(g_dir + "/fake_encoder.pid.tmp") << getpid();
    std::rename((g_dir + "/fake_encoder.pid.tmp").c_str(), (g_dir + "/fake_encoder.pid").c_str());

    std::ifstream config(g_dir + "/fake_encoder.cfg");
    std::string line;
    while (std::getline(config, line)) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        std::string rest;
        std::getline(in >> std::ws, rest);
        if (command == "print") {
            WriteAll(STDOUT_FILENO, Unescape(rest));
        } else if (command == "eprint") {
            WriteAll(STDERR_FILENO, Unescape(rest));
        } else if (command == "sleep") {
            usleep(static_cast<useconds_t>(std::atoi(rest.c_str())) * 1000);
        } else if (command == "wait") {
            int c;
            do
                c = ReadByte(-1);
            while (c != -2 && c != static_cast<unsigned char>(rest[0]));
        } else if (command == "encode") {
            double total = 0, step = 0;
            int interval = 0;
            std::istringstream(rest) >> total >> step >> interval;
            Encode(total, step, interval);
        } else if (command == "sleeper") {
            const pid_t child = fork();
            if (child == 0) {
                sleep(60);
                _exit(0);
            }
            std::ofstream(rest + ".tmp") << child;
            std::rename((rest + ".tmp").c_str(), rest.c_str());
        } else if (command == "move") {
            std::istringstream paths(rest);
            std::string from, to;
            paths >> from >> to;
            std::rename(from.c_str(), to.c_str());
        } else if (command == "closein") {
            ::close(STDIN_FILENO);
        } else if (command == "crash") {
            signal(SIGABRT, SIG_DFL);
            abort();
        } else if (command == "exit") {
            return std::atoi(rest.c_str());
        }
    }
    return 0;
}

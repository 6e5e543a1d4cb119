/*
 * Checks with the encoder's own parser and rules whether a command encodes picture and sound
 * apart.
 */
#include "tests/encoder/front_path.h"

#include "encoder/command_line.h"
#include "encoder/ffmpeg_args.h"

bool FrontEncodesApart(const std::vector<std::string>& command, double seconds)
{
    if (command.empty())
        return false;
    encoder::FrontOptions options;
    std::string message;
    // Drops the program name first; a refused command never reaches the split checks.
    return encoder::ParseFrontCommandLine({command.begin() + 1, command.end()}, options, message) &&
           encoder::EncodesApart(options) && encoder::ApartPays(options, seconds);
}

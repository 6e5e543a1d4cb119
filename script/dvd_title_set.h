#pragma once
// A DVD title set named by its information file: the VOB files that hold its title, in playing order.

#include <string>
#include <vector>

namespace encoder {

// True for a path ending in ".ifo" (any case).
bool IsDvdTitleSetPath(const std::string& path);

// The title set's VOB files VTS_nn_1.VOB, VTS_nn_2.VOB ... beside the information file, up to the first
// missing number, found without regard to case (nn from the information file's name, 01 when it has none).
// The menu VOB VTS_nn_0 is not part of the title. False with a message when there is none.
bool CollectTitleVobs(const std::string& ifo_path, std::vector<std::string>& vobs, std::string& message);

// The information file as it exists on disc, its name found without regard to case; empty when missing.
std::string FindTitleSetFile(const std::string& ifo_path);

}  // namespace encoder

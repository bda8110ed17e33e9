// Small helpers the editor's tests share: a file's bytes and the game's data folder.
#pragma once

#include "platform/engine/DataPaths.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace hs::test {

inline std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string GameData() { return GameDataPaths().data.string(); }

}  // namespace hs::test

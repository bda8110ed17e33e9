// A promotion database on the loopback address for the cross-promotion tests: one document per
// path prefix ("/good/.json", "/missing/.json", ...) and the pictures they point at, made here as
// real PNG files. The server answers on its own thread; the game side runs on the test's frames.
#pragma once

#include "tests/TempDir.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

namespace hs::test {

/// PNG bytes of a w × h picture filled with one colour.
inline std::string MakePng(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  static int serial = 0;
  TempDir dir;
  const std::string file = (dir / ("p" + std::to_string(++serial) + ".png")).string();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
  IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class PromoServer {
 public:
  PromoServer() {
    server_.Get(R"(/([a-z0-9_]+)/\.json)", [this](const httplib::Request& req, httplib::Response& res) {
      const std::string name = req.matches[1];
      if (name == "slow") std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      auto it = documents_.find(name);
      if (it == documents_.end()) {
        res.status = 404;
        return;
      }
      res.set_content(it->second, "application/json");
    });
    server_.Get(R"(/pic/([a-z0-9_]+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
      auto it = pictures_.find(req.matches[1]);
      if (it == pictures_.end()) {
        res.status = 404;
        return;
      }
      res.set_content(it->second, "image/png");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~PromoServer() {
    server_.stop();
    thread_.join();
  }
  PromoServer(const PromoServer&) = delete;
  PromoServer& operator=(const PromoServer&) = delete;

  /// Set before the test's first request (the server thread reads these maps).
  void Document(const std::string& name, std::string body) { documents_[name] = std::move(body); }
  void Picture(const std::string& name, std::string bytes) { pictures_[name] = std::move(bytes); }

  /// The database address of a document name (what the "cross_promo/url" setting holds).
  std::string Base(const std::string& name) const { return Cat("http://127.0.0.1:", port_, "/", name); }
  std::string PictureUrl(const std::string& name) const { return Cat("http://127.0.0.1:", port_, "/pic/", name, ".png"); }

 private:
  template <typename... A>
  static std::string Cat(const A&... a) {
    std::ostringstream o;
    (o << ... << a);
    return o.str();
  }
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::map<std::string, std::string> documents_;
  std::map<std::string, std::string> pictures_;
};

}  // namespace hs::test

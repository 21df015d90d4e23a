#include "standin/servers/script_publisher.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}
#include <openssl/evp.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>
#include <vector>

#include "backend/luasup/update/proto.pb.h"

namespace standin {
namespace {

namespace fs = std::filesystem;

constexpr char kVersionFile[] = "codeversion.lua.out";

std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string Md5Hex(const std::string& data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 0x0f];
  }
  return text;
}

// Runs config.lua (with the rules folder as its module path) and reads config.version.
std::optional<uint32_t> ReadScriptVersion(const fs::path& rulesDir, std::string* error) {
  std::unique_ptr<lua_State, decltype(&lua_close)> state(luaL_newstate(), &lua_close);
  lua_State* L = state.get();
  luaL_openlibs(L);
  lua_getglobal(L, "package");
  lua_pushstring(L, (rulesDir.string() + "/?.lua").c_str());
  lua_setfield(L, -2, "path");
  lua_pop(L, 1);
  const std::string config = (rulesDir / "config.lua").string();
  if (luaL_dofile(L, config.c_str()) != LUA_OK) {
    *error = std::string("cannot run config.lua: ") + lua_tostring(L, -1);
    return std::nullopt;
  }
  lua_getglobal(L, "config");
  if (!lua_istable(L, -1)) {
    *error = "config.lua defines no table config";
    return std::nullopt;
  }
  lua_getfield(L, -1, "version");
  int isInteger = 0;
  lua_Integer version = lua_tointegerx(L, -1, &isInteger);
  if (!isInteger || version < 1 || version > 0xFFFFFFFF) {
    *error = "config.version is not a positive 32-bit integer";
    return std::nullopt;
  }
  return static_cast<uint32_t>(version);
}

}  // namespace

std::optional<PublishedScripts> PublishScripts(const fs::path& rulesDir, std::string* error) {
  PublishedScripts published;
  std::optional<uint32_t> version = ReadScriptVersion(rulesDir, error);
  if (!version) {
    return std::nullopt;
  }
  published.version = *version;

  std::error_code failure;
  fs::recursive_directory_iterator it(rulesDir, failure);
  for (; !failure && it != fs::recursive_directory_iterator(); it.increment(failure)) {
    if (!it->is_regular_file() || it->path().extension() != ".lua") {
      continue;
    }
    std::optional<std::string> bytes = ReadFile(it->path());
    if (!bytes) {
      *error = "cannot read " + it->path().string();
      return std::nullopt;
    }
    published.files[fs::relative(it->path(), rulesDir).generic_string() + ".out"] =
        std::move(*bytes);
  }
  if (failure) {
    *error = "cannot list " + rulesDir.string() + ": " + failure.message();
    return std::nullopt;
  }
  published.files[kVersionFile] = "config.version=" + std::to_string(published.version);

  update::UpdateInfos infos;
  for (const auto& [name, bytes] : published.files) {
    update::FileItem* item = infos.add_files();
    item->set_name(name);
    item->set_md5(Md5Hex(bytes));
  }
  published.manifest = infos.SerializeAsString();
  return published;
}

}  // namespace standin

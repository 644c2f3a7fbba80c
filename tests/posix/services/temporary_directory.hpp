// A directory of files for one test, removed with everything in it afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

class TemporaryDirectory {
  public:
    TemporaryDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "leaf-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
        EXPECT_FALSE(path_.empty());
    }
    ~TemporaryDirectory() {
        std::filesystem::remove_all(path_);
    }
    TemporaryDirectory(const TemporaryDirectory &) = delete;
    TemporaryDirectory &operator=(const TemporaryDirectory &) = delete;

    std::string path(const std::string &name) const {
        return path_ + "/" + name;
    }
    std::string write(const std::string &name, const std::string &content) const {
        std::ofstream(path(name), std::ios::binary) << content;
        return path(name);
    }
    std::string make_directory(const std::string &name) const {
        std::filesystem::create_directory(path(name));
        return path(name);
    }
    static std::string read(const std::string &path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

  private:
    std::string path_;
};

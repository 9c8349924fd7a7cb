// An open stream over a text, for the readers of files (the contacts CSV reader).
#pragma once

#include <cstdio>
#include <string>

class TextFile {
  public:
    explicit TextFile(const std::string &text) : text_(text) {
        file_ = fmemopen(text_.data(), text_.size(), "r");
    }
    ~TextFile() { fclose(file_); }
    TextFile(const TextFile &) = delete;
    TextFile &operator=(const TextFile &) = delete;
    FILE *get() const { return file_; }

  private:
    std::string text_;
    FILE *file_;
};

// The input and output format tables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>

struct InputFormat {
    std::string format;
    std::string description;
};

// The bit depths a format is written with, rising; at most kMost of them.
class BitDepths {
  public:
    static constexpr size_t kMost = 8;
    constexpr BitDepths() = default;
    constexpr BitDepths(std::initializer_list<int32_t> depths) {
        for (int32_t depth : depths)
            values_[count_++] = depth; // more than kMost stops the build
    }
    constexpr const int32_t* begin() const { return values_.data(); }
    constexpr const int32_t* end() const { return values_.data() + count_; }
    constexpr size_t size() const { return count_; }
    constexpr bool empty() const { return count_ == 0; }
    constexpr int32_t operator[](size_t i) const { return values_[i]; }

  private:
    std::array<int32_t, kMost> values_{};
    size_t count_ = 0;
};

struct OutputFormat {
    int32_t libraryId = 0;
    std::string extension;
    std::string description;
    BitDepths bitDepths;
};

// Fills both tables; filling again overwrites the same entries.
void BuildFormatTables();

const std::map<std::string, InputFormat>& InputFormatTable();
const std::map<std::string, OutputFormat>& OutputFormatTable();
// Lookups; a missing key gives an entry with identifier 0 and empty strings.
InputFormat LookupInputFormat(const std::string& extension);
OutputFormat LookupOutputFormat(const std::string& format);
// The extensions of an input format, in the order they were entered.
std::string InputExtensionsOf(const std::string& format); // comma-separated

// True when bpp is 0 or one of the format's permitted bit depths.
bool IsBppPermitted(const std::string& format, int64_t bpp);

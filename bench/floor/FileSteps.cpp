#include "FileSteps.h"

#include <stdexcept>

namespace floorbench {
namespace {

// The size of the program's built-in watermark.
constexpr int kBlendWidth = 635;
constexpr int kBlendHeight = 160;

void put16(std::uint8_t* at, unsigned value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::uint8_t* at, std::uint32_t value) {
    put16(at, value & 0xFFFF);
    put16(at + 2, value >> 16);
}

class File {
public:
    explicit File(const std::string& path)
        : handle_(::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)) {
        if (handle_ == INVALID_HANDLE_VALUE) {
            throw std::runtime_error("CreateFile failed");
        }
    }
    ~File() { ::CloseHandle(handle_); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    void write(const std::uint8_t* bytes, std::size_t size) {
        DWORD written = 0;
        if (!::WriteFile(handle_, bytes, static_cast<DWORD>(size), &written, nullptr) || written != size) {
            throw std::runtime_error("WriteFile failed");
        }
    }
    void read(std::uint8_t* into, std::size_t size) {
        DWORD read = 0;
        if (!::ReadFile(handle_, into, static_cast<DWORD>(size), &read, nullptr) || read != size) {
            throw std::runtime_error("ReadFile failed");
        }
    }
    void rewind() {
        if (::SetFilePointer(handle_, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
            throw std::runtime_error("SetFilePointer failed");
        }
    }
    void endHere() {
        if (!::SetEndOfFile(handle_)) {
            throw std::runtime_error("SetEndOfFile failed");
        }
    }

private:
    HANDLE handle_;
};

}  // namespace

FileSteps::FileSteps(int width, int height)
    : width_(width),
      height_(height),
      readBack_(54 + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4),
      alpha_(static_cast<std::size_t>(kBlendWidth) * kBlendHeight) {
    const auto imageBytes = static_cast<std::uint32_t>(readBack_.size() - 54);
    headers_[0] = 'B';
    headers_[1] = 'M';
    put32(headers_ + 2, static_cast<std::uint32_t>(readBack_.size()));
    put32(headers_ + 10, 54);
    put32(headers_ + 14, 40);
    put32(headers_ + 18, static_cast<std::uint32_t>(width));
    put32(headers_ + 22, static_cast<std::uint32_t>(-height));  // top-down, as the DIB section holds it
    put16(headers_ + 26, 1);
    put16(headers_ + 28, 32);
    put32(headers_ + 34, imageBytes);
    // A soft-edged coverage, like a picture with an alpha channel.
    for (int y = 0; y < kBlendHeight; ++y) {
        for (int x = 0; x < kBlendWidth; ++x) {
            alpha_[static_cast<std::size_t>(y) * kBlendWidth + x] =
                static_cast<std::uint8_t>((x * 7 + y * 13) & 0xFF);
        }
    }
}

std::size_t FileSteps::capture(const std::string& path, const std::uint8_t* pixels, MemoryJpeg& jpeg) {
    File file(path);
    file.write(headers_, sizeof headers_);
    file.write(pixels, readBack_.size() - 54);
    file.rewind();
    file.read(readBack_.data(), readBack_.size());

    // (s × a + d × (255 − a) + 255) / 256 of a flat colour over the centre.
    const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(width_) * 4;
    std::uint8_t* top = readBack_.data() + 54;
    const int left = (width_ - kBlendWidth) / 2;
    const int first = (height_ - kBlendHeight) / 2;
    const std::uint8_t colour[3] = {200, 120, 40};
    for (int y = 0; y < kBlendHeight && first + y < height_; ++y) {
        std::uint8_t* row = top + stride * (first + y);
        for (int x = 0; x < kBlendWidth && left + x < width_; ++x) {
            const int a = alpha_[static_cast<std::size_t>(y) * kBlendWidth + x];
            std::uint8_t* pixel = row + 4 * (left + x);
            for (int c = 0; c < 3; ++c) {
                pixel[c] = static_cast<std::uint8_t>((colour[c] * a + pixel[c] * (255 - a) + 255) / 256);
            }
        }
    }

    const std::size_t size = jpeg.encode(top, stride);
    file.rewind();
    file.write(jpeg.data(), size);
    file.endHere();
    return size;
}

}  // namespace floorbench

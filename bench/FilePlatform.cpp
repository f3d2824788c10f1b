#include "bench/FilePlatform.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/Failure.h"

namespace kv528::bench {
namespace {

[[noreturn]] void fail(const char* what, const std::string& path) {
    throw Failure(std::string(what) + " \"" + path + "\": " + std::strerror(errno));
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

void writeAll(int fd, std::span<const std::uint8_t> bytes, const std::string& path) {
    while (!bytes.empty()) {
        const ssize_t done = ::write(fd, bytes.data(), bytes.size());
        if (done <= 0) {
            fail("Cannot write to file", path);
        }
        bytes = bytes.subspan(static_cast<std::size_t>(done));
    }
}

// The whole file from its start, through the descriptor's own position.
void readAllFrom(int fd, std::vector<std::uint8_t>& into, const std::string& path) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
        fail("Cannot read file", path);
    }
    into.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < into.size()) {
        const ssize_t got = ::read(fd, into.data() + done, into.size() - done);
        if (got <= 0) {
            fail("Cannot read file", path);
        }
        done += static_cast<std::size_t>(got);
    }
}

class DiskFileView final : public FileView {
public:
    DiskFileView(std::uint8_t* at, std::size_t size) : at_(at), size_(size) {}
    ~DiskFileView() override { ::munmap(at_, size_); }
    DiskFileView(const DiskFileView&) = delete;
    DiskFileView& operator=(const DiskFileView&) = delete;
    std::span<std::uint8_t> bytes() override { return {at_, size_}; }

private:
    std::uint8_t* at_;
    std::size_t size_;
};

class DiskReadWriteFile final : public ReadWriteFile {
public:
    DiskReadWriteFile(int fd, std::string path, ReadBack readBack)
        : fd_(fd), path_(std::move(path)), readBack_(readBack) {}
    void write(std::span<const std::uint8_t> bytes) override { writeAll(fd_.get(), bytes, path_); }
    // The benchmark's files lie on a local disk, where the program reads back
    // through a view.
    std::unique_ptr<FileView> readBack(std::vector<std::uint8_t>& readBuffer) override {
        if (readBack_ == ReadBack::Read) {
            readAllFrom(fd_.get(), readBuffer, path_);
            if (readBuffer.empty()) {
                errno = EINVAL;
                fail("Cannot read file", path_);
            }
            return std::make_unique<FileReadIntoMemory>(readBuffer);
        }
        struct stat info {};
        if (::fstat(fd_.get(), &info) != 0 || info.st_size == 0) {
            fail("Cannot map file", path_);
        }
        const auto size = static_cast<std::size_t>(info.st_size);
        void* at = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd_.get(), 0);
        if (at == MAP_FAILED) {
            fail("Cannot map file", path_);
        }
        auto view = std::make_unique<DiskFileView>(static_cast<std::uint8_t*>(at), size);
        // Not MAP_POPULATE: on a writable private mapping it faults every
        // page in for writing, a copy of the whole file.
        if (readBack_ == ReadBack::PopulatedView && ::madvise(at, size, MADV_POPULATE_READ) != 0) {
            fail("Cannot map file", path_);
        }
        if (readBack_ == ReadBack::AdvisedView && ::madvise(at, size, MADV_WILLNEED) != 0) {
            fail("Cannot map file", path_);
        }
        return view;
    }
    void startOver() override {
        if (::ftruncate(fd_.get(), 0) != 0 || ::lseek(fd_.get(), 0, SEEK_SET) != 0) {
            fail("Cannot write to file", path_);
        }
    }
    // The benchmark's cycles do not fail; a failed one leaves an empty file.
    void discard() override { startOver(); }

private:
    Descriptor fd_;
    std::string path_;
    ReadBack readBack_;
};

}  // namespace

std::string DiskFiles::onDisk(const std::string& path) {
    std::string unix = path;
    std::replace(unix.begin(), unix.end(), '\\', '/');
    return unix;
}

bool DiskFiles::directoryExists(const std::string& path) {
    struct stat info {};
    return ::stat(onDisk(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::unique_ptr<ReadWriteFile> DiskFiles::createReadWriteFile(const std::string& path) {
    const std::string name = onDisk(path);
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        fail("Cannot create file", name);
    }
    return std::make_unique<DiskReadWriteFile>(fd, name, readBack);
}

// The benchmark reads only its own capture files, whole.
void DiskFiles::readFile(const std::string& path, std::vector<std::uint8_t>& into, std::size_t atMost) {
    const std::string name = onDisk(path);
    const Descriptor fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        fail("Cannot open file", name);
    }
    readAllFrom(fd.get(), into, name);
    if (into.size() > atMost) {
        into.resize(atMost);
    }
}

}  // namespace kv528::bench

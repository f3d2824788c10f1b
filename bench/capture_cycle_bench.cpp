// The capture cycle's cost, stage by stage and whole, at three screen sizes,
// next to a bare libjpeg encode of the same frame in the same run. Every
// stage calls the program's own functions; only the platform underneath is
// the benchmarks' (bench/FilePlatform.h), with real files in a temp folder.
//
// Times are the CPU time of the capturing thread (system time of its file
// calls included), which is what the cycle takes from the user-interface
// thread and from the game beside it. Prints Google Benchmark's median
// lines, then a table with the floor (the sum of the steps a capture cannot
// do without) and the headline ratios whole cycle / floor and whole cycle /
// bare encode.
//
// --readback=view (the program's way on a local disk), read, populated or
// advised reads the bitmap file back another way, in the cycle and in its stages
// alike (bench/FilePlatform.h).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/Program.h"
#include "assets/BuiltinAssets.h"
#include "bench/FilePlatform.h"
#include "bench/GameFrame.h"
#include "capture/CaptureName.h"
#include "imaging/BmpFile.h"
#include "imaging/JpegEncoder.h"
#include "imaging/PngPicture.h"
#include "imaging/PngReader.h"
#include "tests/reference/BareJpeg.h"
#include "ui/BuiltinPictures.h"

namespace kv528::bench {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

struct Size {
    int width;
    int height;
    std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
};
const Size kSizes[] = {{1024, 768}, {1920, 1080}, {3840, 2160}};

// How every platform of this run reads the bitmap file back.
ReadBack readBackChosen = ReadBack::View;

// --- shared inputs, made once -------------------------------------------------

const fs::path& workFolder() {
    static const fs::path folder = [] {
        fs::path made = fs::temp_directory_path() / ("kv528-bench-" + std::to_string(::getpid()));
        fs::create_directories(made);
        return made;
    }();
    return folder;
}

const Bitmap& frameOf(const Size& size) {
    static std::map<int, Bitmap> frames;
    auto found = frames.find(size.width);
    if (found == frames.end()) {
        found = frames.emplace(size.width, makeGameFrame(size.width, size.height)).first;
    }
    return found->second;
}

// The sample watermark shipped beside the program: a 400 × 100 PNG with an
// alpha channel.
std::shared_ptr<const Picture> pngWatermark() {
    static const std::shared_ptr<const Picture> picture = [] {
        std::ifstream in(fs::path(KV528_SOURCE_DIR) / "assets" / "kv528.dll", std::ios::binary);
        const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        return readPngPicture(file);
    }();
    return picture;
}

// The built-in 635 × 160 JPEG picture, drawn opaque.
std::shared_ptr<const Picture> jpegWatermark() {
    static const std::shared_ptr<const Picture> picture = jpegPicture(assets::picture("watermark.jpg"));
    return picture;
}

void drawAtCentre(const Picture& picture, BitmapView target) {
    picture.draw(target, (target.width - picture.width()) / 2, (target.height - picture.height()) / 2);
}

// The program on the benchmarks' platform, its screen showing the frame and
// its captures going to the work folder.
struct Program {
    Program(const Size& size, std::shared_ptr<const Picture> watermark) {
        machine.fake.screen.picture = frameOf(size);
        machine.fake.window.answerBox = [](const BoxCall&) { return BoxResult::Yes; };
        window = startProgram(machine.platform, state);
        state.SaveDir.set(workFolder().string());
        window->ImgPngOne.picture = std::move(watermark);
    }
    void capture() {
        window->timerScreenTimer();
        machine.fake.log.clear();
    }
    // The fake clock stands still, so every capture has this path.
    std::string capturePath() {
        return workFolder().string() + "\\" + captureFileName(machine.fake.clock.localDateTime());
    }

    FilePlatform machine{readBackChosen};
    ProgramState state{machine.platform.codePage, machine.platform.files, machine.platform.library};
    std::unique_ptr<TfrmMain> window;
};

// A capture that is not byte for byte the reference encoding of the frame
// with its watermark would make every figure meaningless.
bool cycleWritesTheReference(const Size& size, std::shared_ptr<const Picture> watermark) {
    Program program(size, watermark);
    program.capture();
    Bytes written;
    program.machine.files.readFile(program.capturePath(), written, SIZE_MAX);
    Bitmap expected = frameOf(size);
    drawAtCentre(*watermark, expected.view());
    const Bytes reference = reference::bareJpeg(expected);
    return program.window->terminated() == false && written == reference;
}

// --- stages -------------------------------------------------------------------

using Stage = std::function<void(benchmark::State&, const Size&)>;

void bareEncode(benchmark::State& state, const Size& size) {
    reference::BareEncoder encoder(frameOf(size));
    for (auto _ : state) {
        benchmark::DoNotOptimize(encoder.encode());
    }
}

// The platform's capture: the screen copied into memory laid out as the
// bitmap file.
void screenCopy(benchmark::State& state, const Size& size) {
    FilePlatform machine;
    machine.fake.screen.picture = frameOf(size);
    for (auto _ : state) {
        const auto image = machine.fake.screen.captureScreen(ScreenSize{size.width, size.height});
        benchmark::DoNotOptimize(image->fileImage().data());
    }
}

std::string stagePath(const Size& size) { return workFolder().string() + "\\stage_" + size.name() + ".jpg"; }

// A capture's bitmap file, as the cycle writes it.
Bytes bitmapFileOf(const Size& size, int bitsPerPixel = 32) {
    FilePlatform machine;
    machine.fake.screen.picture = frameOf(size);
    machine.fake.screen.bitsPerPixel = bitsPerPixel;
    const auto image = machine.fake.screen.captureScreen(ScreenSize{size.width, size.height});
    writeBmpHeaders(image->fileImage(), image->layout());
    return Bytes(image->fileImage().begin(), image->fileImage().end());
}

void bmpFileWrite(benchmark::State& state, const Size& size) {
    FilePlatform machine;
    const Bytes file = bitmapFileOf(size);
    for (auto _ : state) {
        machine.files.createReadWriteFile(stagePath(size))->write(file);
    }
}

// Reads one byte of each page, as the encoder's first pass over the rows
// does: where the bytes are a view of the file, that faults its pages in.
void readEveryPage(std::span<const std::uint8_t> bytes) {
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::uint8_t sum = 0;
    for (std::size_t at = 0; at < bytes.size(); at += page) {
        sum = static_cast<std::uint8_t>(sum + bytes[at]);
    }
    benchmark::DoNotOptimize(sum);
}

// The bitmap file read back as the cycle does it, through the one handle
// and the platform's readBack: on a local disk a copy-on-write view, mapped,
// its pages faulted in by a read of one byte each, and unmapped. The
// encoder then finds the pages in place, so the encode stage below does not
// count these faults again.
void fileReadBack(benchmark::State& state, const Size& size) {
    FilePlatform machine{readBackChosen};
    const std::unique_ptr<ReadWriteFile> file = machine.files.createReadWriteFile(stagePath(size));
    file->write(bitmapFileOf(size));
    Bytes readBuffer;
    for (auto _ : state) {
        const std::unique_ptr<FileView> view = file->readBack(readBuffer);
        readEveryPage(view->bytes());
    }
}

// What the cycle does with the bytes it read back: a 32-bit file is used
// where it lies.
void bmpInPlace(benchmark::State& state, const Size& size) {
    Bytes file = bitmapFileOf(size);
    for (auto _ : state) {
        benchmark::DoNotOptimize(bmpPixelsInPlace(file).data);
    }
}

// The copy a file below 32 bits needs: a 16-bit one, as remote sessions
// often run.
void bmpCopyOut(benchmark::State& state, const Size& size) {
    const Bytes file = bitmapFileOf(size, 16);
    Bitmap readBack;
    for (auto _ : state) {
        readBmpFile(file, readBack);
        benchmark::DoNotOptimize(readBack.view().data);
    }
}

void watermarkWith(benchmark::State& state, const Size& size, const Picture& picture) {
    Bitmap target = frameOf(size);
    for (auto _ : state) {
        drawAtCentre(picture, target.view());
        benchmark::ClobberMemory();
    }
}

void watermarkPng(benchmark::State& state, const Size& size) { watermarkWith(state, size, *pngWatermark()); }
void watermarkJpeg(benchmark::State& state, const Size& size) {
    watermarkWith(state, size, *jpegWatermark());
}

// The encoder reads the pixels where the cycle leaves them, in the bitmap
// file read back; its pages were faulted in once before the timing (the
// read-back stage counts that).
void jpegEncode(benchmark::State& state, const Size& size) {
    FilePlatform machine{readBackChosen};
    const std::unique_ptr<ReadWriteFile> file = machine.files.createReadWriteFile(stagePath(size));
    file->write(bitmapFileOf(size));
    Bytes readBuffer;
    const std::unique_ptr<FileView> view = file->readBack(readBuffer);
    readEveryPage(view->bytes());
    const BitmapView pixels = bmpPixelsInPlace(view->bytes());
    Bytes out;
    for (auto _ : state) {
        encodeCaptureJpeg(pixels, out);
        benchmark::DoNotOptimize(out.data());
    }
}

void jpegFileWrite(benchmark::State& state, const Size& size) {
    FilePlatform machine;
    Bytes jpeg;
    encodeCaptureJpeg(frameOf(size).view(), jpeg);
    for (auto _ : state) {
        machine.files.createReadWriteFile(stagePath(size))->write(jpeg);
    }
}

void wholeWith(benchmark::State& state, const Size& size, std::shared_ptr<const Picture> picture) {
    Program program(size, std::move(picture));
    program.capture();  // the first capture sets up the working memory
    for (auto _ : state) {
        program.capture();
    }
    if (program.window->terminated()) {
        state.SkipWithError("the capture cycle failed");
    }
}

void wholePng(benchmark::State& state, const Size& size) { wholeWith(state, size, pngWatermark()); }
void wholeJpeg(benchmark::State& state, const Size& size) { wholeWith(state, size, jpegWatermark()); }

struct StageRow {
    const char* key;
    const char* label;
    Stage run;
};

const StageRow kStages[] = {
    {"bare", "bare libjpeg encode (reference)", bareEncode},
    {"copy", "screen copy into the bitmap file image", screenCopy},
    {"bmpfile", "bitmap file write", bmpFileWrite},
    {"read", "file read-back, every page read once", fileReadBack},
    {"inplace", "read-back pixels taken in place", bmpInPlace},
    {"copyout", "(read-back copied out: a 16-bit screen)", bmpCopyOut},
    {"wmpng", "watermark, PNG alpha 400x100", watermarkPng},
    {"wmjpeg", "watermark, built-in JPEG 635x160", watermarkJpeg},
    {"encode", "JPEG encode from the read-back", jpegEncode},
    {"jpegfile", "JPEG file write", jpegFileWrite},
    {"whole", "whole cycle, PNG watermark", wholePng},
    {"wholejpeg", "whole cycle, built-in JPEG watermark", wholeJpeg},
};

// The steps a capture cannot do without, each measured on its own above:
// the floor under the whole cycle.
const char* const kFloorSteps[] = {"copy", "bmpfile", "read", "inplace", "encode", "jpegfile"};

// --- the table ----------------------------------------------------------------

// Shows Google Benchmark's median lines and keeps, for the table, the best
// repetition of each benchmark: on a machine shared with other work the
// least disturbed run is the closest to what the code costs.
class TableReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") {
                    shown.push_back(run);
                }
                continue;
            }
            if (run.error_occurred) {
                continue;
            }
            const std::string name = run.run_name.function_name;
            const double ms =
                run.GetAdjustedCPUTime() * (run.time_unit == benchmark::kMillisecond ? 1 : 1e-3);
            const auto known = times.find(name);
            times[name] = known == times.end() ? ms : std::min(known->second, ms);
        }
        if (!shown.empty()) {
            ConsoleReporter::ReportRuns(shown);
        }
    }
    std::map<std::string, double> times;
};

void printTable(const std::map<std::string, double>& times) {
    const auto at = [&](const char* key, const Size& size) {
        const auto found = times.find(std::string(key) + "/" + size.name());
        return found == times.end() ? -1.0 : found->second;
    };
    const char* const readBack = readBackChosen == ReadBack::View   ? "a copy-on-write view"
                                 : readBackChosen == ReadBack::Read ? "read() into a kept buffer"
                                 : readBackChosen == ReadBack::PopulatedView
                                     ? "a view populated ahead (MADV_POPULATE_READ)"
                                     : "a view asked for ahead (MADV_WILLNEED)";
    std::printf(
        "\nCapture cycle, CPU milliseconds per capture (best of 5 repetitions),\n"
        "the bitmap file read back through %s\n\n",
        readBack);
    std::printf("| %-40s |", "stage");
    for (const Size& size : kSizes) {
        std::printf(" %9s |", size.name().c_str());
    }
    std::printf("\n|%s|", std::string(42, '-').c_str());
    for (std::size_t i = 0; i < std::size(kSizes); ++i) {
        std::printf("%s|", std::string(11, '-').c_str());
    }
    std::printf("\n");
    for (const StageRow& stage : kStages) {
        std::printf("| %-40s |", stage.label);
        for (const Size& size : kSizes) {
            std::printf(" %9.2f |", at(stage.key, size));
        }
        std::printf("\n");
    }
    const auto floorWith = [&](const char* watermark, const Size& size) {
        double sum = at(watermark, size);
        for (const char* step : kFloorSteps) {
            sum += at(step, size);
        }
        return sum;
    };
    const auto row = [&](const char* label, const std::function<double(const Size&)>& value) {
        std::printf("| %-40s |", label);
        for (const Size& size : kSizes) {
            std::printf(" %9.2f |", value(size));
        }
        std::printf("\n");
    };
    row("floor: required steps, PNG watermark", [&](const Size& s) { return floorWith("wmpng", s); });
    row("floor: required steps, JPEG watermark", [&](const Size& s) { return floorWith("wmjpeg", s); });
    row("**whole / floor** (PNG watermark)",
        [&](const Size& s) { return at("whole", s) / floorWith("wmpng", s); });
    row("whole / floor (built-in JPEG watermark)",
        [&](const Size& s) { return at("wholejpeg", s) / floorWith("wmjpeg", s); });
    row("whole / bare (PNG watermark)", [&](const Size& s) { return at("whole", s) / at("bare", s); });
    row("whole / bare (built-in JPEG watermark)",
        [&](const Size& s) { return at("wholejpeg", s) / at("bare", s); });
    row("floor / bare (PNG watermark)", [&](const Size& s) { return floorWith("wmpng", s) / at("bare", s); });
}

}  // namespace
}  // namespace kv528::bench

int main(int argc, char** argv) {
    using namespace kv528::bench;
    const char* const kReadBackOption = "--readback=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kReadBackOption, std::strlen(kReadBackOption)) != 0) {
            continue;
        }
        const std::string how = argv[i] + std::strlen(kReadBackOption);
        if (how == "view") {
            readBackChosen = ReadBack::View;
        } else if (how == "read") {
            readBackChosen = ReadBack::Read;
        } else if (how == "populated") {
            readBackChosen = ReadBack::PopulatedView;
        } else if (how == "advised") {
            readBackChosen = ReadBack::AdvisedView;
        } else {
            std::fprintf(stderr, "--readback= takes view, read, populated or advised\n");
            return 2;
        }
        std::copy(argv + i + 1, argv + argc + 1, argv + i);  // the rest, and the null after it
        --argc;
        --i;
    }
    for (const Size& size : kSizes) {
        for (const auto& picture : {pngWatermark(), jpegWatermark()}) {
            if (!cycleWritesTheReference(size, picture)) {
                std::fprintf(stderr, "The capture at %s is not the reference encoding\n",
                             size.name().c_str());
                return 1;
            }
        }
    }
    // Sizes outermost, stages in the table's order: whole and bare of one size
    // run close together in time.
    for (const Size& size : kSizes) {
        for (const StageRow& stage : kStages) {
            benchmark::RegisterBenchmark(
                (std::string(stage.key) + "/" + size.name()).c_str(),
                [run = stage.run, size](benchmark::State& state) { run(state, size); })
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.2)
                ->Repetitions(5);
        }
    }
    benchmark::Initialize(&argc, argv);
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printTable(reporter.times);
    std::error_code ignored;
    std::filesystem::remove_all(workFolder(), ignored);
    return 0;
}

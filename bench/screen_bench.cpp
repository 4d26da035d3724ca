// What turning pictures and animations into screen frames costs beyond
// OpenCV's own decode and resize of the same file: a 1920 x 1080 picture,
// and a 100-frame video.
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/ratio_reporter.h"
#include "screen/picture_io.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The bare runs resize to this width and height, and the converters receive the same geometry, so
// both sides of a ratio aim at one output size.
constexpr ScreenGeometry kScreen{240, 135, false, 80};
// Sets how many frames the clip holds and is also passed to read_animation, so the two stay in
// step. The drawing assumes about this length: at i = 99 the colour is (198, 57, 128) and the
// circle's centre is at x = 594, but from i = 107 the centre would pass the 640-pixel edge.
constexpr int kAnimationFrames = 100;

// The input files, made once per run in a scratch folder.
struct Inputs {
  Inputs() {
    std::string pattern = (fs::temp_directory_path() / "corvane-screen-bench-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    cv::Mat picture(1080, 1920, CV_8UC3);
    cv::randu(picture, 0, 256);
    cv::GaussianBlur(picture, picture, cv::Size(9, 9), 0);  // photo-like, not noise
    picture_path = (folder / "photo.png").string();
    cv::imwrite(picture_path, picture);
    video_path = (folder / "clip.avi").string();
    // The writer is a local, so the clip is closed when the constructor ends, before a benchmark
    // can open it. Its size is width by height, while the Mat below takes rows first; both must
    // describe 640 x 360.
    cv::VideoWriter writer(video_path, cv::CAP_FFMPEG, cv::VideoWriter::fourcc('X', 'V', 'I', 'D'), 25,
                           cv::Size(640, 360), true);
    cv::Mat frame(360, 640, CV_8UC3);
    for (int i = 0; i < kAnimationFrames; ++i) {
      frame.setTo(cv::Scalar(i * 2, 255 - i * 2, 128));
      cv::circle(frame, cv::Point(6 * i, 180), 40, cv::Scalar(255, 255, 255), -1);
      writer.write(frame);
    }
  }
  ~Inputs() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  fs::path folder;
  std::string picture_path;
  std::string video_path;
};

// Built on the first call and removed at program exit. The benchmarks call this ahead of their
// timed loops, so making the files is never timed.
Inputs& inputs() {
  static Inputs in;
  return in;
}

void bare_picture_decode_resize(benchmark::State& state) {
  const std::string& path = inputs().picture_path;
  for (auto _ : state) {
    cv::Mat m = cv::imread(path, cv::IMREAD_COLOR), out;
    cv::resize(m, out, cv::Size(kScreen.width, kScreen.height), 0, 0, cv::INTER_NEAREST);
    benchmark::DoNotOptimize(out.data);
  }
}
BENCHMARK(bare_picture_decode_resize)->Unit(benchmark::kMillisecond);

void picture_to_frame(benchmark::State& state) {
  const std::string& path = inputs().picture_path;
  for (auto _ : state) benchmark::DoNotOptimize(read_picture(path, kScreen, true));
}
BENCHMARK(picture_to_frame)->Unit(benchmark::kMillisecond);

void bare_animation_decode_resize(benchmark::State& state) {
  const std::string& path = inputs().video_path;
  for (auto _ : state) {
    // Reading uses up the stream, so each iteration opens the file again and the cost of opening
    // counts.
    cv::VideoCapture video(path, cv::CAP_FFMPEG);
    cv::Mat frame, out;
    int n = 0;
    while (video.read(frame)) {
      cv::resize(frame, out, cv::Size(kScreen.width, kScreen.height), 0, 0, cv::INTER_NEAREST);
      ++n;
    }
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(bare_animation_decode_resize)->Unit(benchmark::kMillisecond);

void animation_to_frames(benchmark::State& state) {
  const std::string& path = inputs().video_path;
  for (auto _ : state) benchmark::DoNotOptimize(read_animation(path, kScreen, kAnimationFrames));
}
BENCHMARK(animation_to_frames)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  return corvane::bench::run_with_ratios(argc, argv,
                                         {{"picture_to_frame", "bare_picture_decode_resize", 1.5},
                                          {"animation_to_frames", "bare_animation_decode_resize", 1.5}});
}

// The frame loop's options measured: the processor time of an idle window in wait mode, and the
// spacing of the update steps with frames paced at 60 Hz, fed by the frame timer's mean (the
// default) or by the real interval (stepsFollowRealTime). Prints "figure <name> <value>" lines.
//   bench_loop idle SECONDS        wait mode, nothing happening, for SECONDS after a settling
//   second bench_loop steps mean|real SECONDS
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "GL3Application.h"

namespace {

double processSeconds() {
  FILETIME created, exited, kernel, user;
  ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
  const auto toSeconds = [](const FILETIME& t) {
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) |
                               t.dwLowDateTime) *
           1e-7;
  };
  return toSeconds(kernel) + toSeconds(user);
}

double counterSeconds() {
  LARGE_INTEGER count, frequency;
  ::QueryPerformanceCounter(&count);
  ::QueryPerformanceFrequency(&frequency);
  return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// An idle tool: after its first frame it waits; a second thread measures the process's processor
// time over the idle seconds, then ends the run through wakeUp.
class IdleTool : public velmora::GL3Application {
 public:
  explicit IdleTool(double seconds) : seconds_(seconds) { waitForEvents = true; }
  ~IdleTool() override {
    if (watcher_.joinable()) {
      watcher_.join();
    }
  }

  void onRender() override {
    GL3Application::onRender();
    ++frames_;
    if (done_) {
      requestClose(0);
      return;
    }
    if (!watcher_.joinable()) {
      watcher_ = std::thread([this] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const int framesBefore = frames_;
        const double before = processSeconds();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds_));
        cpuSeconds_ = processSeconds() - before;
        idleFrames_ = frames_ - framesBefore;
        done_ = true;
        wakeUp();
      });
    }
  }

  void print() const {
    std::printf("figure idle_cpu_ms_per_s %.3f\n", cpuSeconds_ * 1000.0 / seconds_);
    std::printf("figure idle_frames %d\n", idleFrames_.load());
  }

 private:
  double seconds_;
  std::thread watcher_;
  std::atomic<int> frames_{0};
  std::atomic<int> idleFrames_{0};
  std::atomic<bool> done_{false};
  double cpuSeconds_ = 0.0;
};

// Frames paced to the 60 Hz grid of the counter, as a display's retrace would pace them; every
// update step's time is the frame's counter reading.
class PacedSteps : public velmora::GL3Application {
 public:
  PacedSteps(bool followRealTime, double seconds) : seconds_(seconds) {
    stepsFollowRealTime = followRealTime;
  }

  void onUpdate(float) override { stepTimes_.push_back(elapsedSeconds()); }

  void onRender() override {
    GL3Application::onRender();
    if (elapsedSeconds() >= seconds_ + kWarmUpSeconds) {
      requestClose(0);
    }
    // Until the next 1/60 s boundary since the first frame.
    const double now = counterSeconds();
    if (start_ == 0.0) {
      start_ = now;
    }
    const double next = start_ + (std::floor((now - start_) * 60.0) + 1.0) / 60.0;
    while (counterSeconds() < next - 0.0015) {
      ::Sleep(1);
    }
    while (counterSeconds() < next) {
    }
  }

  void print() const {
    std::vector<double> times;
    for (double t : stepTimes_) {
      if (t >= kWarmUpSeconds) {
        times.push_back(t);
      }
    }
    if (times.size() < 3) {
      std::printf("figure steps 0\n");
      return;
    }
    std::vector<double> spacing;
    std::vector<double> offsets;  // each step's time less its place on the 1/60 s grid
    for (std::size_t i = 0; i < times.size(); ++i) {
      offsets.push_back(times[i] - times[0] - static_cast<double>(i) / 60.0);
      if (i > 0) {
        spacing.push_back(times[i] - times[i - 1]);
      }
    }
    double mean = 0.0;
    for (double s : spacing) {
      mean += s;
    }
    mean /= static_cast<double>(spacing.size());
    double variance = 0.0;
    for (double s : spacing) {
      variance += (s - mean) * (s - mean);
    }
    variance /= static_cast<double>(spacing.size());
    std::vector<double> sorted = spacing;
    std::sort(sorted.begin(), sorted.end());
    std::vector<double> wander;
    std::vector<double> sortedOffsets = offsets;
    std::sort(sortedOffsets.begin(), sortedOffsets.end());
    const double medianOffset = sortedOffsets[sortedOffsets.size() / 2];
    for (double o : offsets) {
      wander.push_back(std::fabs(o - medianOffset));
    }
    std::sort(wander.begin(), wander.end());
    std::printf("figure steps %zu\n", times.size());
    std::printf("figure step_spacing_median_ms %.3f\n", sorted[sorted.size() / 2] * 1000.0);
    std::printf("figure step_spacing_p99_ms %.3f\n", sorted[sorted.size() * 99 / 100] * 1000.0);
    std::printf("figure step_spacing_std_ms %.3f\n", std::sqrt(variance) * 1000.0);
    std::printf("figure grid_wander_p99_ms %.3f\n", wander[wander.size() * 99 / 100] * 1000.0);
    std::printf("figure grid_drift_ms %.3f\n", (offsets.back() - offsets.front()) * 1000.0);
  }

 private:
  static constexpr double kWarmUpSeconds = 1.0;
  double seconds_;
  double start_ = 0.0;
  std::vector<double> stepTimes_;
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const int argc = __argc;
  char** const argv = __argv;
  if (argc == 3 && std::strcmp(argv[1], "idle") == 0) {
    IdleTool tool(std::atof(argv[2]));
    const int result = tool.run();
    tool.print();
    return result;
  }
  if (argc == 4 && std::strcmp(argv[1], "steps") == 0) {
    PacedSteps app(std::strcmp(argv[2], "real") == 0, std::atof(argv[3]));
    const int result = app.run();
    app.print();
    return result;
  }
  std::fprintf(stderr, "usage: bench_loop idle SECONDS | steps mean|real SECONDS\n");
  return 2;
}

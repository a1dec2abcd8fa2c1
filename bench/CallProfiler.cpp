// Per-row timing wrappers for the table of platform calls, generated from its X-macro list.
#include "CallProfiler.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/PlatformCalls.h"

namespace bench {

namespace {

// Times platform calls by replacing table slots with generated forwarding functions, one per row.
// Each forwarding function opens a TimedScope, which on leaving adds the call to the running
// totals in `live` and tells the enclosing scope how long it took. Phase changes copy those totals
// into snapshots; the report prints the start-up snapshot as it is and the throughput phase as the
// difference of two. Totals, nesting depth and child times are plain globals shared by all
// wrappers, so the figures suppose that the calls come from one thread.
enum Row : int {
#define BENCH_PROFILE_ROW(name) kRow_##name,
  VELMORA_PLATFORM_CALLS(BENCH_PROFILE_ROW)
#undef BENCH_PROFILE_ROW
      kRowCount
};

// Built from the same list as Row, so a row's number is also the index of its name.
const char* const kRowNames[] = {
#define BENCH_PROFILE_NAME(name) #name,
    VELMORA_PLATFORM_CALLS(BENCH_PROFILE_NAME)
#undef BENCH_PROFILE_NAME
};

// Self times of different rows do not overlap and may be summed; inclusive times count nested
// calls again in every caller.
struct RowStats {
  std::uint64_t calls = 0;
  std::int64_t inclusiveTicks = 0;
  std::int64_t selfTicks = 0;
};

struct Profile {
  RowStats rows[kRowCount];
  // Zero means the snapshot was never taken, which the code below tests before using one.
  std::int64_t at = 0;  // when the profile was taken
};

Profile live;
Profile startupEnd;
Profile throughputBegin;
Profile throughputEnd;
std::int64_t profileStart = 0;

// The slowest single calls of start-up, slowest first: which of several calls of a row costs.
struct SlowCall {
  // Self time of the call; zero marks an unused entry.
  std::int64_t ticks = 0;
  int row = 0;
  std::uint64_t ordinal = 0;  // 1 for the row's first call
  unsigned message = 0;       // for the default window procedure: the message it handled
};
constexpr int kSlowCallCount = 10;
SlowCall slowestCalls[kSlowCallCount];

void noteStartupCall(int row, std::uint64_t ordinal, std::int64_t ticks, unsigned message) {
  // Start-up is over once its snapshot exists. The last entry is the smallest, so a call no slower
  // than it cannot enter the list.
  if (startupEnd.at != 0 || ticks <= slowestCalls[kSlowCallCount - 1].ticks) {
    return;
  }
  // Insertion from the end: with 90, 70, 50 at the tail, a call of 60 moves 50 out and takes its
  // place.
  int i = kSlowCallCount - 1;
  for (; i > 0 && slowestCalls[i - 1].ticks < ticks; --i) {
    slowestCalls[i] = slowestCalls[i - 1];
  }
  slowestCalls[i] = {ticks, row, ordinal, message};
}

// Ticks spent in wrapped calls made inside the wrapped call at each nesting depth.
constexpr int kMaxDepth = 64;
// Indexed by depth; entry 0 collects the time of outermost calls.
std::int64_t childTicks[kMaxDepth + 1] = {};
int depth = 0;

class TimedScope {
 public:
  TimedScope(int row, unsigned message) : row_(row), message_(message) {
    if (depth < kMaxDepth) {
      ++depth;
    }
    // An earlier call at this depth has left its children's time here, which must not be
    // subtracted from this one.
    childTicks[depth] = 0;
    // Read last, so the bookkeeping above stays outside the measured time.
    start_ = now();
  }
  // Closes the call and passes its full time to the caller's entry. If DispatchMessageA takes 100
  // ticks and a DefWindowProcA inside it takes 30, the inner call adds 30 to the outer entry, and
  // the outer call records 100 inclusive and 70 self.
  ~TimedScope() {
    const std::int64_t elapsed = now() - start_;
    RowStats& stats = live.rows[row_];
    ++stats.calls;
    stats.inclusiveTicks += elapsed;
    stats.selfTicks += elapsed - childTicks[depth];
    noteStartupCall(row_, stats.calls, elapsed - childTicks[depth], message_);
    if (depth > 0) {
      --depth;
    }
    childTicks[depth] += elapsed;
  }
  TimedScope(const TimedScope&) = delete;
  TimedScope& operator=(const TimedScope&) = delete;

 private:
  int row_;
  unsigned message_;
  std::int64_t start_ = 0;
};

template <typename... Rest>
unsigned messageArgument(HWND, UINT message, Rest...) {
  return message;
}

// Rows of another calling convention stay unwrapped.
template <int RowIndex, typename Function>
struct Timed {
  static void install(Function&) {}
};

template <int RowIndex, typename Result, typename... Arguments>
struct Timed<RowIndex, Result(WINAPI*)(Arguments...)> {
  using Function = Result(WINAPI*)(Arguments...);
  // One pointer per row, because the row index is a template argument; rows with the same
  // signature would otherwise share a target.
  static inline Function forwarded = nullptr;

  static Result WINAPI call(Arguments... arguments) {
    // The scope lives until the forwarded call has returned, and its destructor leaves the result
    // untouched.
    TimedScope scope(RowIndex, messageOf(arguments...));
    return forwarded(arguments...);
  }
  // The message code, for the default window procedure: which message costs.
  template <typename... Rest>
  static unsigned messageOf(Rest... rest) {
    // Must be decided at compile time: messageArgument accepts only parameters that begin with a
    // window and a message, which other rows may lack.
    if constexpr (RowIndex == kRow_DefWindowProcA) {
      return messageArgument(rest...);
    } else {
      return 0;
    }
  }
  static void install(Function& slot) {
    // Run once per slot. A second run would store `call` as its own target, and the next call
    // would recurse without end.
    forwarded = slot;
    slot = &call;
  }
};

Profile difference(const Profile& later, const Profile& earlier) {
  Profile result;
  for (int i = 0; i < kRowCount; ++i) {
    result.rows[i].calls = later.rows[i].calls - earlier.rows[i].calls;
    result.rows[i].inclusiveTicks = later.rows[i].inclusiveTicks - earlier.rows[i].inclusiveTicks;
    result.rows[i].selfTicks = later.rows[i].selfTicks - earlier.rows[i].selfTicks;
  }
  result.at = later.at - earlier.at;
  return result;
}

void take(Profile& profile) {
  // A wrapped call still in progress is missing from the copy, since totals are added only when a
  // call returns.
  profile = live;
  profile.at = now();
}

// One table: rows by self time, largest first; figures divided by `per` (1, or the frame count).
void printProfile(const char* title, const Profile& profile, std::int64_t wallTicks, double per) {
  // Sorts row numbers rather than the rows, so each number still finds both its statistics and its
  // name.
  int order[kRowCount];
  for (int i = 0; i < kRowCount; ++i) {
    order[i] = i;
  }
  std::sort(order, order + kRowCount,
            [&](int a, int b) { return profile.rows[a].selfTicks > profile.rows[b].selfTicks; });
  // At 10,000,000 ticks per second one tick is 0.1 us; over 1000 frames it contributes 0.0001 us
  // per frame.
  const double toMicroseconds = 1e6 / ticksPerSecond() / per;
  std::int64_t selfTotal = 0;
  std::printf("profile %s: %.1f us wall%s\n", title,
              static_cast<double>(wallTicks) * toMicroseconds, per > 1.0 ? " per frame" : "");
  std::printf("profile %-28s %10s %12s %12s\n", "call", "calls", "self us", "incl us");
  for (int i = 0; i < kRowCount; ++i) {
    const RowStats& stats = profile.rows[order[i]];
    if (stats.calls == 0) {
      continue;
    }
    selfTotal += stats.selfTicks;
    std::printf("profile %-28s %10.3f %12.1f %12.1f\n", kRowNames[order[i]],
                static_cast<double>(stats.calls) / per,
                static_cast<double>(stats.selfTicks) * toMicroseconds,
                static_cast<double>(stats.inclusiveTicks) * toMicroseconds);
  }
  // Wall time less all self times is what was spent outside the wrapped calls.
  std::printf("profile %-28s %10s %12.1f\n", "(outside platform calls)", "",
              static_cast<double>(wallTicks - selfTotal) * toMicroseconds);
}

}  // namespace

void installCallProfiler(std::int64_t winMainStart) {
  profileStart = winMainStart;
  velmora::PlatformCalls& table = velmora::sys();
#define BENCH_PROFILE_INSTALL(name) \
  Timed<kRow_##name, decltype(velmora::PlatformCalls::name)>::install(table.name);
  VELMORA_PLATFORM_CALLS(BENCH_PROFILE_INSTALL)
#undef BENCH_PROFILE_INSTALL
}

void profilePhaseBegins(FrameProbe::Phase phase) {
  switch (phase) {
    case FrameProbe::Phase::kWarmUp:
    case FrameProbe::Phase::kClosing:
      // A start-up run goes straight to kClosing, while a loop run passes kWarmUp first and
      // reaches kClosing much later; the test keeps that later visit from overwriting the
      // snapshot.
      if (startupEnd.at == 0) {
        take(startupEnd);
      }
      break;
    case FrameProbe::Phase::kThroughput:
      take(throughputBegin);
      break;
    case FrameProbe::Phase::kMessages:
      take(throughputEnd);
      break;
    case FrameProbe::Phase::kFirstFrame:
      break;
  }
}

void printCallProfile() {
  // In a run that enters no phase, such as a latency run, neither snapshot exists and no table is
  // printed.
  if (startupEnd.at != 0) {
    printProfile("start-up", startupEnd, startupEnd.at - profileStart, 1.0);
    std::printf("profile slowest single calls of start-up (self us):");
    for (const SlowCall& call : slowestCalls) {
      if (call.ticks > 0) {
        std::printf(" %s#%llu", kRowNames[call.row], static_cast<unsigned long long>(call.ordinal));
        if (call.row == kRow_DefWindowProcA) {
          std::printf("(message 0x%04X)", call.message);
        }
        std::printf(" %.0f", static_cast<double>(call.ticks) * 1e6 / ticksPerSecond());
      }
    }
    std::printf("\n");
  }
  if (throughputEnd.at != 0) {
    const Profile loop = difference(throughputEnd, throughputBegin);
    // One SwapBuffers call is one frame; with none, the divisor falls back to 1 and the table
    // shows totals.
    const double frames = static_cast<double>(loop.rows[kRow_SwapBuffers].calls);
    printProfile("frame loop", loop, loop.at, frames > 0.0 ? frames : 1.0);
  }
  std::fflush(stdout);
}

}  // namespace bench

// The hidden DummyGLWindow's destroy when the message queue fails it: a close request the queue
// refuses, and a GetMessageA that keeps returning -1. Either used to leave destroy waiting or
// spinning for ever; it must still take everything down and leave no quit message behind.
#include <gtest/gtest.h>

#include <windows.h>

#include "support/PlatformCallTrace.h"
#include "wgl/DummyGLWindow.h"

namespace velmora {
namespace {

bool quitWaiting() {
  MSG message = {};
  return ::PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

void drainQueue() {
  MSG message = {};
  while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
}

struct QueueFault {
  const char* name;
  FaultPlan plan;
};

TEST(DummyGLWindowFaults, DestroyTakesEverythingDownWhenTheQueueFailsIt) {
  const QueueFault faults[] = {
      {"close request refused", {Call::PostMessageA, 1, false}},
      {"GetMessageA fails from the first call on", {Call::GetMessageA, 1, true}},
      {"GetMessageA fails after the close was taken", {Call::GetMessageA, 2, true}},
  };
  for (const QueueFault& fault : faults) {
    SCOPED_TRACE(fault.name);
    HWND window = nullptr;
    {
      PlatformCallTrace trace(fault.plan);
      DummyGLWindow query;
      ASSERT_TRUE(query.create());
      window = query.window;
      query.destroy();
      EXPECT_TRUE(trace.faultFired());
      EXPECT_FALSE(::IsWindow(window));
      EXPECT_EQ(nullptr, query.window);
      EXPECT_EQ(nullptr, query.deviceContext);
      EXPECT_EQ(nullptr, query.renderContext);
      EXPECT_EQ(nullptr, ::wglGetCurrentContext());
      for (const std::string& held : trace.unreleased()) {
        ADD_FAILURE() << held;
      }
      for (const std::string& violation : trace.orderViolations()) {
        ADD_FAILURE() << violation;
      }
      // A quit message left behind would end the application's frame loop at once.
      EXPECT_FALSE(quitWaiting());
    }
    drainQueue();

    // The class is gone, so the next DummyGLWindow comes up.
    DummyGLWindow next;
    EXPECT_TRUE(next.create());
    next.destroy();
    EXPECT_FALSE(quitWaiting());
  }
}

}  // namespace
}  // namespace velmora

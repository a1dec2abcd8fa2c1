// OpenGL functions by name: from the driver, from opengl32.dll for 1.1, and the driver's failure
// values read as missing.
#include <gtest/gtest.h>

#include <windows.h>

#include <GL/gl.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "gl/GLProcAddress.h"
#include "platform/PlatformCalls.h"
#include "support/TestGLWindow.h"

namespace velmora {
namespace {

using GetStringFunction = const GLubyte*(APIENTRY*)(GLenum);
using GetStringiFunction = const GLubyte*(APIENTRY*)(GLenum, GLuint);
using GetIntegervFunction = void(APIENTRY*)(GLenum, GLint*);

constexpr GLenum kNumExtensions = 0x821D;

// The caller vouches for the type: a signature or calling convention (APIENTRY) that differs from
// the function behind the address makes the later call undefined.
template <typename Function>
Function as(GLProc address) {
  return reinterpret_cast<Function>(address);
}

// Asks Windows directly rather than through sys(), so the overrides below neither change its
// answer nor record its lookups in exportLookups.
GLProc exportedByOpenGL32(const char* name) {
  return reinterpret_cast<GLProc>(
      reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleA("opengl32.dll"), name)));
}

class GLProcAddress : public ::testing::Test {
 protected:
  // wglGetProcAddress answers only while a context is current; a failed assertion here keeps the
  // test body from running.
  void SetUp() override { ASSERT_TRUE(window_.makeCurrent()); }
  // Runs before window_ is destroyed, so the context is no longer current when the window goes.
  void TearDown() override { ::wglMakeCurrent(nullptr, nullptr); }

 private:
  TestGLWindow window_;
};

TEST_F(GLProcAddress, AnOpenGL11FunctionComesFromOpenGL32AndAnswersAsTheLinkedOne) {
  const GLProc address = getProcAddress("glGetString");
  ASSERT_NE(nullptr, address);
  EXPECT_EQ(exportedByOpenGL32("glGetString"), address);
  const auto* version = as<GetStringFunction>(address)(GL_VERSION);
  ASSERT_NE(nullptr, version);
  EXPECT_STREQ(reinterpret_cast<const char*>(::glGetString(GL_VERSION)),
               reinterpret_cast<const char*>(version));
}

TEST_F(GLProcAddress, ACoreFunctionComesFromTheDriverAndCanBeCalled) {
  // Precondition: with no such export, the non-null address below can only be the driver's.
  ASSERT_EQ(nullptr, exportedByOpenGL32("glGetStringi"));
  const GLProc address = getProcAddress("glGetStringi");
  ASSERT_NE(nullptr, address);
  EXPECT_NE(nullptr, getProcAddress("glCreateShader"));

  GLint count = 0;
  as<GetIntegervFunction>(getProcAddress("glGetIntegerv"))(kNumExtensions, &count);
  // Index 0 is valid only if there is at least one extension; count also stays 0 if the query
  // fails.
  ASSERT_GT(count, 0);
  const auto* first = as<GetStringiFunction>(address)(GL_EXTENSIONS, 0);
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(0, ::glGetError());
  EXPECT_EQ(0, std::strncmp("GL_", reinterpret_cast<const char*>(first), 3)) << first;
}

TEST_F(GLProcAddress, ANameNoOneOffersIsNull) {
  EXPECT_EQ(nullptr, getProcAddress("glNoSuchFunctionAnywhere"));
  EXPECT_EQ(nullptr, getProcAddress(""));
}

// A driver whose lookup answers every name with one scripted value, and opengl32.dll's exports
// recorded as they are asked for.
std::intptr_t scriptedAddress = 0;
std::vector<std::string> exportLookups;

// Reads scriptedAddress at each call, so a test changes the driver's answer without installing the
// override again.
PROC WINAPI scriptedLookup(LPCSTR) { return reinterpret_cast<PROC>(scriptedAddress); }

FARPROC WINAPI recordedExport(HMODULE module, LPCSTR name) {
  exportLookups.push_back(name);
  // Forwarding through sys() would come back to this function while the override is in place.
  return realPlatformCalls().GetProcAddress(module, name);
}

TEST_F(GLProcAddress, EachFailureValueOfTheDriverCountsAsMissing) {
  ScopedOverride lookup(sys().wglGetProcAddress, &scriptedLookup);
  ScopedOverride exports(sys().GetProcAddress, &recordedExport);
  // For each value glClear is still found by the fallback, while glGetStringi, which opengl32.dll
  // does not export, ends as null; the recorded names show one export lookup for each.
  for (std::intptr_t failure : {0, 1, 2, 3, -1}) {
    scriptedAddress = failure;
    exportLookups.clear();
    EXPECT_EQ(exportedByOpenGL32("glClear"), getProcAddress("glClear")) << failure;
    EXPECT_EQ(nullptr, getProcAddress("glGetStringi")) << failure;
    EXPECT_EQ((std::vector<std::string>{"glClear", "glGetStringi"}), exportLookups) << failure;
  }
}

TEST_F(GLProcAddress, AnyOtherValueIsTheDriversAddressAndOpenGL32IsNotAsked) {
  ScopedOverride lookup(sys().wglGetProcAddress, &scriptedLookup);
  ScopedOverride exports(sys().GetProcAddress, &recordedExport);
  const GLProc real = exportedByOpenGL32("glGetString");
  // 4 and -2 lie just outside the failure values 0 to 3 and -1, so they catch a range check that
  // is too wide. The addresses are compared, never called.
  for (std::intptr_t value :
       {std::intptr_t{4}, std::intptr_t{-2}, reinterpret_cast<std::intptr_t>(real)}) {
    scriptedAddress = value;
    exportLookups.clear();
    EXPECT_EQ(value, reinterpret_cast<std::intptr_t>(getProcAddress("glGetString")));
    EXPECT_TRUE(exportLookups.empty()) << value;
  }
}

// Without opengl32.dll's module there is nothing to fall back on: missing, not a crash.
HMODULE WINAPI noModule(LPCSTR) { return nullptr; }

TEST_F(GLProcAddress, WithoutOpenGL32sModuleA11FunctionTheDriverLacksIsNull) {
  ScopedOverride lookup(sys().wglGetProcAddress, &scriptedLookup);
  ScopedOverride module(sys().GetModuleHandleA, &noModule);
  // Set here because the variable keeps whatever an earlier test left in it.
  scriptedAddress = 0;
  EXPECT_EQ(nullptr, getProcAddress("glClear"));
}

// Fits a generated loader's load function without a cast.
using LoaderLoadFunction = void (*(*)(const char*))();
// Compares the exact type: even an added defaulted parameter or another calling convention stops
// the build.
static_assert(std::is_same_v<LoaderLoadFunction, decltype(&getProcAddress)>);

}  // namespace
}  // namespace velmora

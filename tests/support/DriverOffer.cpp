/*
 * Asks the OpenGL driver which pixel formats it finds for a set of attribute lists and keeps the
 * answers for the rest of the process. The first call of driverOffer() fills in the sample counts,
 * then has askDriver() make a temporary window and context, run each list through ask() and tear
 * everything down again. The member functions of DriverOffer only interpret the stored answers and
 * make no further platform calls. Steps that fail leave the defaults in place, which read as "not
 * offered".
 */
#include "support/DriverOffer.h"

#include <windows.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstring>

#include "platform/PlatformCalls.h"
#include "wgl/ProcAddress.h"

namespace velmora {

namespace {

constexpr char kClassName[] = "VelmoraDriverOfferWindow";

// Attribute names and two values share these lines: kFullAcceleration is a value of kAcceleration,
// and kTypeRGBA a value of kPixelType.
constexpr int kDrawToWindow = 0x2001, kAcceleration = 0x2003, kFullAcceleration = 0x2027;
constexpr int kSupportOpenGL = 0x2010, kDoubleBuffer = 0x2011, kPixelType = 0x2013;
constexpr int kTypeRGBA = 0x202B, kColorBits = 0x2014, kAlphaBits = 0x201B, kDepthBits = 0x2022;
constexpr int kStencilBits = 0x2023, kSampleBuffers = 0x2041, kSamples = 0x2042;
constexpr int kSRGBCapable = 0x20A9;

LRESULT CALLBACK offerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return realPlatformCalls().DefWindowProcA(window, message, wParam, lParam);
}

// A null text counts as not containing the word, so an extension string that could not be had
// reads as "not listed".
bool contains(const char* text, const char* word) {
  return text != nullptr && std::strstr(text, word) != nullptr;
}

// Takes at most one format per list. The null argument is the list of float attributes, which is
// not used.
OfferedFormat ask(HDC dc, PFNWGLCHOOSEPIXELFORMATARBPROC choose,
                  PFNWGLGETPIXELFORMATATTRIBIVARBPROC attributes, const int* list) {
  OfferedFormat offered;
  int format = 0;
  UINT count = 0;
  offered.result = choose(dc, list, nullptr, 1, &format, &count) != FALSE;
  offered.count = count;
  offered.format = format;
  // TRUE with a count of 0 means the call worked but nothing matched, so there is no format to
  // read back and the remaining fields stay 0.
  if (offered.result && count >= 1 && format > 0) {
    // The sRGB name stands last so that the second query can drop it by asking for 3 names instead
    // of 4; values[i] belongs to names[i].
    const int names[] = {kSampleBuffers, kSamples, kDepthBits, kSRGBCapable};
    int values[4] = {0, 0, 0, 0};
    if (attributes(dc, format, 0, 4, names, values) == FALSE) {
      // A driver without the sRGB attribute refuses the whole query: ask without it.
      values[3] = 0;
      attributes(dc, format, 0, 3, names, values);
    }
    offered.sampleBuffers = values[0];
    offered.samples = values[1];
    offered.depthBits = values[2];
    offered.srgbCapable = values[3] != 0;
  }
  return offered;
}

// Expects offer.sampleCounts to be filled already, since the multisample loop walks it.
void askDriver(DriverOffer& offer) {
  const PlatformCalls& real = realPlatformCalls();
  const HMODULE module = real.GetModuleHandleA(nullptr);
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_OWNDC;
  windowClass.lpfnWndProc = &offerWindowProc;
  windowClass.hInstance = module;
  windowClass.lpszClassName = kClassName;
  real.RegisterClassExA(&windowClass);
  const HWND window = real.CreateWindowExA(0, kClassName, "driver offer", WS_OVERLAPPEDWINDOW, 0, 0,
                                           64, 64, nullptr, nullptr, module, nullptr);
  const HDC dc = window != nullptr ? real.GetDC(window) : nullptr;
  // A plain format is enough to get a context. A window's pixel format can be set only once, so
  // the lists further down are only queried and never set on this window.
  PIXELFORMATDESCRIPTOR descriptor = {};
  descriptor.nSize = sizeof descriptor;
  descriptor.nVersion = 1;
  descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  descriptor.iPixelType = PFD_TYPE_RGBA;
  descriptor.cColorBits = 24;
  HGLRC context = nullptr;
  if (dc != nullptr &&
      real.SetPixelFormat(dc, real.ChoosePixelFormat(dc, &descriptor), &descriptor) != FALSE) {
    context = real.wglCreateContext(dc);
  }
  // Remembered before the switch so that a caller with a context of its own gets it back at the
  // end.
  const HGLRC previousContext = real.wglGetCurrentContext();
  const HDC previousDC = real.wglGetCurrentDC();
  if (context != nullptr && real.wglMakeCurrent(dc, context) != FALSE) {
    // wglGetProcAddress finds extension functions only while a context is current, hence the
    // temporary one.
    const auto choose = procAddressAs<PFNWGLCHOOSEPIXELFORMATARBPROC>(
        real.wglGetProcAddress("wglChoosePixelFormatARB"));
    const auto attributes = procAddressAs<PFNWGLGETPIXELFORMATATTRIBIVARBPROC>(
        real.wglGetProcAddress("wglGetPixelFormatAttribivARB"));
    const auto extensions = procAddressAs<PFNWGLGETEXTENSIONSSTRINGARBPROC>(
        real.wglGetProcAddress("wglGetExtensionsStringARB"));
    const char* wglText = extensions != nullptr ? extensions(dc) : nullptr;
    const char* glText = reinterpret_cast<const char*>(real.glGetString(GL_EXTENSIONS));
    // Matching without the prefix accepts the ARB and EXT spellings, in the WGL text or the GL
    // text.
    offer.srgbListed =
        contains(wglText, "_framebuffer_sRGB") || contains(glText, "_framebuffer_sRGB");
    offer.pixelFormatQuery = choose != nullptr && attributes != nullptr;
    if (offer.pixelFormatQuery) {
      // An answer is stored for each count, failed ones included, so multisampled[i] always
      // belongs to sampleCounts[i].
      for (const int samples : offer.sampleCounts) {
        const int list[] = {kDrawToWindow,
                            1,
                            kAcceleration,
                            kFullAcceleration,
                            kColorBits,
                            24,
                            kAlphaBits,
                            8,
                            kDepthBits,
                            24,
                            kStencilBits,
                            8,
                            kDoubleBuffer,
                            1,
                            kSampleBuffers,
                            1,
                            kSamples,
                            samples,
                            0,
                            0};
        offer.multisampled.push_back(ask(dc, choose, attributes, list));
      }
      const int srgbList[] = {kDrawToWindow,
                              1,
                              kSupportOpenGL,
                              1,
                              kDoubleBuffer,
                              1,
                              kPixelType,
                              kTypeRGBA,
                              kColorBits,
                              24,
                              kSRGBCapable,
                              1,
                              0,
                              0};
      offer.srgbPlain = ask(dc, choose, attributes, srgbList);
      const int deepList[] = {kDrawToWindow,
                              1,
                              kSupportOpenGL,
                              1,
                              kDoubleBuffer,
                              1,
                              kPixelType,
                              kTypeRGBA,
                              kColorBits,
                              24,
                              kDepthBits,
                              32,
                              0,
                              0};
      offer.deepPlain = ask(dc, choose, attributes, deepList);
    }
  }
  // Teardown runs in reverse: the temporary context stops being current before it is deleted, and
  // the window goes before its class, which cannot be unregistered while a window of it exists. If
  // no context was current earlier, both saved handles are null and none is current afterwards.
  real.wglMakeCurrent(previousDC, previousContext);
  if (context != nullptr) {
    real.wglDeleteContext(context);
  }
  if (dc != nullptr) {
    real.ReleaseDC(window, dc);
  }
  if (window != nullptr) {
    real.DestroyWindow(window);
  }
  real.UnregisterClassA(kClassName, module);
}

// Keeps a refused call apart from one that matched nothing; a match reads like "format 12 (4
// samples, sRGB)".
std::string formatText(const OfferedFormat& offered) {
  if (!offered.result) {
    return "FALSE";
  }
  if (offered.count == 0) {
    return "TRUE, no format";
  }
  return "format " + std::to_string(offered.format) + " (" + std::to_string(offered.samples) +
         " samples" + (offered.srgbCapable ? ", sRGB" : "") + ")";
}

}  // namespace

// Depends on sampleCounts running from high to low. If 16 and 8 find nothing and 4 does, the
// result is 4: the count asked for, not the one read back. The loop is bounded by multisampled,
// which stays empty when the query functions did not resolve, although sampleCounts is filled.
int DriverOffer::bestSamples() const {
  for (std::size_t i = 0; i < multisampled.size(); ++i) {
    if (offersSamples(sampleCounts[i])) {
      return sampleCounts[i];
    }
  }
  return 0;
}

bool DriverOffer::offersSamples(int samples) const { return samplesGivenFor(samples) > 0; }

// The result can exceed the request, because a driver may answer with more samples than asked: a
// list for 2 that finds a 4-sample format gives 4. A count that is not in sampleCounts gives 0.
int DriverOffer::samplesGivenFor(int samples) const {
  for (std::size_t i = 0; i < multisampled.size(); ++i) {
    const OfferedFormat& offered = multisampled[i];
    if (sampleCounts[i] == samples && offered.result && offered.count >= 1 &&
        offered.sampleBuffers > 0) {
      return offered.samples;
    }
  }
  return 0;
}

// When the driver refuses the sRGB attribute, ask() leaves srgbCapable false, so the extension
// being listed is not enough by itself.
bool DriverOffer::offersSRGB() const {
  return srgbListed && srgbPlain.result && srgbPlain.count >= 1 && srgbPlain.srgbCapable;
}

// The 24 is a fallback, not a depth read back: it also stands for a failed query or one that found
// no format.
int DriverOffer::deepestDepth() const {
  return deepPlain.result && deepPlain.count >= 1 && deepPlain.depthBits >= 32 ? deepPlain.depthBits
                                                                               : 24;
}

std::string DriverOffer::text() const {
  if (!pixelFormatQuery) {
    return "no pixel-format query";
  }
  std::string line;
  for (std::size_t i = 0; i < multisampled.size(); ++i) {
    line += std::to_string(sampleCounts[i]) + " samples: " + formatText(multisampled[i]) + "; ";
  }
  line += std::string("sRGB ") + (srgbListed ? "listed" : "not listed") +
          ", plain sRGB list: " + formatText(srgbPlain) +
          "; 32 depth bits: " + formatText(deepPlain) + " (" + std::to_string(deepPlain.depthBits) +
          " bits)";
  return line;
}

const DriverOffer& driverOffer() {
  // The static local runs the lambda on the first call only; later calls return the same object
  // without asking or printing again.
  static const DriverOffer offer = [] {
    DriverOffer asked;
    asked.sampleCounts = {16, 8, 4, 2, 1};
    askDriver(asked);
    std::printf("driver offer: %s\n", asked.text().c_str());
    // Flushed at once so that the line is not lost in the buffer if the test program ends
    // abnormally later.
    std::fflush(stdout);
    return asked;
  }();
  return offer;
}

void printBranch(const std::string& test, const std::string& branch) {
  std::printf("%s: %s\n", test.c_str(), branch.c_str());
  std::fflush(stdout);
}

}  // namespace velmora

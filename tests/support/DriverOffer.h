// What the real driver offers, asked with raw WGL through the real table of platform calls on a
// never-shown window of the test's own, so that no override a test put in place and none of the
// framework's selection code is in the answer. A test whose subject is what the framework does with
// the offer branches on it and prints the branch it took (printBranch), so a run on a driver
// without multisampled or sRGB formats says what it checked instead of passing on what is missing.
#pragma once

#include <string>
#include <vector>

namespace velmora {

// The driver's answer to one attribute list, and the chosen format's attributes read back.
struct OfferedFormat {
  bool result = false;  // the call returned TRUE
  unsigned count = 0;   // formats it found
  int format = 0;
  int sampleBuffers = 0;
  int samples = 0;
  int depthBits = 0;
  bool srgbCapable = false;
};

struct DriverOffer {
  bool pixelFormatQuery = false;  // wglChoosePixelFormatARB and its attribute query resolve
  bool srgbListed = false;        // the WGL or GL text names an sRGB framebuffer extension
  // The multisample list of the framework (24/8/24/8, double-buffered, accelerated) for 16, 8, 4,
  // 2 and 1 samples, in that order.
  std::vector<int> sampleCounts;
  std::vector<OfferedFormat> multisampled;
  OfferedFormat srgbPlain;  // a plain double-buffered window format that is sRGB-capable
  OfferedFormat deepPlain;  // the same without sRGB and with at least 32 depth bits

  // The first count of sampleCounts whose list finds a format with sample buffers; 0 for none.
  int bestSamples() const;
  // Whether the list for `samples` (one of sampleCounts) finds a format with sample buffers.
  bool offersSamples(int samples) const;
  // The read-back samples of that format, 0 for none.
  int samplesGivenFor(int samples) const;
  // A format is found for the plain sRGB list, read back as sRGB-capable, and the texts list it.
  bool offersSRGB() const;
  // The depth of the deepest plain format the driver finds for a request of 32 bits or more: 32
  // where it has one, otherwise the 24 that every driver here has.
  int deepestDepth() const;

  // One line: every answer, for the test's output.
  std::string text() const;
};

// Asked once per process, on first use; printed then as "driver offer: ...".
const DriverOffer& driverOffer();

// Prints "<test>: <branch>" on a line of its own, the branch a test took on the offer at hand.
void printBranch(const std::string& test, const std::string& branch);

}  // namespace velmora

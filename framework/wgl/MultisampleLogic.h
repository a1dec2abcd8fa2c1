// The multisample pixel-format searches as plain data: the coverage-sampling mode table, the two
// attribute lists, the order of attempts of each search and the rules for the mode's description.
// No Windows header, so it builds and is tested anywhere.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace velmora {

struct CSAAMode {
  const char* name;
  std::int32_t colorSamples;
  std::int32_t coverageSamples;
};

inline constexpr CSAAMode csaaModes[4] = {
    {"8x CSAA", 4, 8},
    {"16x CSAA", 4, 16},
    {"8xQ (Quality) CSAA", 8, 8},
    {"16xQ (Quality) CSAA", 8, 16},
};

// Pixel-format attribute names and values of the pixel-format, multisample and coverage-sampling
// extensions.
inline constexpr std::int32_t drawToWindowAttrib = 0x2001;
inline constexpr std::int32_t accelerationAttrib = 0x2003;
inline constexpr std::int32_t fullAcceleration = 0x2027;
inline constexpr std::int32_t doubleBufferAttrib = 0x2011;
inline constexpr std::int32_t colorBitsAttrib = 0x2014;
inline constexpr std::int32_t alphaBitsAttrib = 0x201B;
inline constexpr std::int32_t depthBitsAttrib = 0x2022;
inline constexpr std::int32_t stencilBitsAttrib = 0x2023;
inline constexpr std::int32_t sampleBuffersAttrib = 0x2041;
inline constexpr std::int32_t samplesAttrib = 0x2042;
inline constexpr std::int32_t coverageSamplesAttrib = 0x2042;
inline constexpr std::int32_t colorSamplesAttrib = 0x20B9;
// The same value in WGL_ARB_framebuffer_sRGB and WGL_EXT_framebuffer_sRGB.
inline constexpr std::int32_t framebufferSRGBCapableAttrib = 0x20A9;

// Capacity of the description, terminating NUL included.
inline constexpr std::size_t multisampleDescriptionSize = 32;

using CSAAAttribList = std::array<std::int32_t, 10>;
using MSAAAttribList = std::array<std::int32_t, 20>;

// Sample buffers, colour samples, coverage samples and double buffering; no sizes asked for.
CSAAAttribList csaaAttribList(const CSAAMode& mode);

// A double-buffered, fully accelerated window format with 24 colour, 8 alpha, 24 depth and 8
// stencil bits and the given sample count.
MSAAAttribList msaaAttribList(std::int32_t samples);

// Depth and stencil sizes (minimums, as the driver matches them) and whether the format must be
// sRGB-capable: what an application asked for beyond the specified formats.
struct FramebufferSizes {
  std::int32_t depthBits = 0;
  std::int32_t stencilBits = 0;
  bool srgb = false;
};

using SizedCSAAAttribList = std::array<std::int32_t, 16>;
using SizedMSAAAttribList = std::array<std::int32_t, 22>;

// The coverage list with the depth and stencil sizes and, for an sRGB request, the sRGB-capable
// pair added before the end.
SizedCSAAAttribList csaaAttribList(const CSAAMode& mode, const FramebufferSizes& sizes);

// The multisample list with the depth and stencil sizes in place of 24 and 8 and, for an sRGB
// request, the sRGB-capable pair added before the end.
SizedMSAAAttribList msaaAttribList(std::int32_t samples, const FramebufferSizes& sizes);

// One attempt: a row of csaaModes, or a plain multisample count.
struct MultisampleAttempt {
  bool coverage = false;
  std::int32_t value = 0;
};

// When a search that found nothing empties the description.
enum class DescriptionOnFailure {
  clearWhenLastCallFailed,  // only when the last call returned FALSE, not TRUE with no format
  clearAlways,
};

struct MultisampleSearch {
  std::int32_t attemptCount = 0;
  MultisampleAttempt attempts[5] = {};
  DescriptionOnFailure onFailure = DescriptionOnFailure::clearWhenLastCallFailed;
};

// The best coverage mode: rows 3, 2, 1, 0.
MultisampleSearch bestCSAASearch();
// The best multisample mode: 16, 8, 4, 2, 1 samples.
MultisampleSearch bestMSAASearch();
// A coverage mode for a sample count: rows 1, 0 below 8 samples, rows 3, 2 from 8 on.
MultisampleSearch csaaSearch(std::int32_t samples);
// One multisample attempt with the count asked for.
MultisampleSearch msaaSearch(std::int32_t samples);

// Writes the attempt's mode name ("16x CSAA", "4x MSAA") into description, never more than size
// bytes, NUL included.
void describeAttempt(const MultisampleAttempt& attempt, char* description, std::size_t size);

// Whether name occurs anywhere in text as a plain byte substring; a null text holds nothing.
bool textContains(const char* text, const char* name);

// Runs a search. choose(attribList, &format, &count) asks the driver for one format and returns
// whether the call returned TRUE; an attempt succeeds when it did and count is at least 1. On
// success the format and the description are written; otherwise format is left alone and the
// description emptied by the search's rule. Returns whether a format was found. With `sizes`, every
// attempt asks for them (the sized lists); without, the lists are the plain ones above.
template <typename Choose>
bool runMultisampleSearch(const MultisampleSearch& search, Choose&& choose, std::int32_t* format,
                          char* description, std::size_t size,
                          const FramebufferSizes* sizes = nullptr) {
  bool lastCallReturnedTrue = false;
  for (std::int32_t i = 0; i < search.attemptCount; ++i) {
    const MultisampleAttempt& attempt = search.attempts[i];
    std::int32_t found = 0;
    std::uint32_t count = 0;
    if (sizes != nullptr && attempt.coverage) {
      const SizedCSAAAttribList list = csaaAttribList(csaaModes[attempt.value], *sizes);
      lastCallReturnedTrue = choose(list.data(), &found, &count);
    } else if (sizes != nullptr) {
      const SizedMSAAAttribList list = msaaAttribList(attempt.value, *sizes);
      lastCallReturnedTrue = choose(list.data(), &found, &count);
    } else if (attempt.coverage) {
      const CSAAAttribList list = csaaAttribList(csaaModes[attempt.value]);
      lastCallReturnedTrue = choose(list.data(), &found, &count);
    } else {
      const MSAAAttribList list = msaaAttribList(attempt.value);
      lastCallReturnedTrue = choose(list.data(), &found, &count);
    }
    if (lastCallReturnedTrue && count >= 1) {
      *format = found;
      describeAttempt(attempt, description, size);
      return true;
    }
  }
  if (size > 0 &&
      (search.onFailure == DescriptionOnFailure::clearAlways || !lastCallReturnedTrue)) {
    description[0] = '\0';
  }
  return false;
}

}  // namespace velmora

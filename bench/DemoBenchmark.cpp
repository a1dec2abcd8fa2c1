/*
 * Runs the demo once in start-up mode, whatever the command line says, with its presentation
 * probed; the figures are printed after the platform table has been restored.
 */
#include "DemoBenchmark.h"

#include "Demo.h"
#include "FrameworkBenchmark.h"

namespace bench {

int runDemoBenchmark(std::int64_t winMainStart, void (*onPhaseBegin)(FrameProbe::Phase)) {
  Options options;
  options.mode = Mode::kStartup;
  FrameProbe probe(winMainStart, options);
  probe.onPhaseBegin = onPhaseBegin;
  // As the demo's own entry sets it up.
  Demo demo;
  demo.multisampleRequest = -1;
  demo.startFullScreen = false;
  int result = 0;
  {
    ProbedPresentation presentation(probe, demo);
    result = demo.run();
  }
  printFigures();
  return result;
}

}  // namespace bench

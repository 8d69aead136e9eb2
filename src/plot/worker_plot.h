#pragma once
// The workers picture of the between-worker analysis: every result of every worker
// on a logarithmic concentration axis, one column per worker, the worker's GM
// marked across its column, the group's GM and the OELV as lines across the plot.

#include <string>
#include <vector>

#include "plot/canvas.h"

namespace qdx {

struct WorkerPictureData {
  std::vector<std::string> workers;          // one column each, in this order
  std::vector<std::vector<double>> values;   // the results of each worker (> 0)
  std::vector<double> workerGm;              // the GM of each worker
  double groupGm = 0;                        // 0: not drawn
  double oelv = 0;                           // 0: not drawn
  std::string title, unit;
  std::string workerGmCaption, groupGmCaption, oelvCaption;
};

// The concentration range of the axis: from below the smallest to above the largest
// of the results, the GMs and the OELV, widened to whole 1-2-5 steps.
struct LogAxis {
  double lo = 0.1, hi = 10;
  std::vector<double> ticks;  // 1-2-5 steps (or decades on a wide range) within [lo, hi]
};
LogAxis WorkerPictureAxis(const WorkerPictureData& data);

// Draws the picture over the whole canvas (user units: twips).
void DrawWorkerPicture(Canvas& canvas, const WorkerPictureData& data);

}  // namespace qdx

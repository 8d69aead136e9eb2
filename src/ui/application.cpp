#include "ui/application.h"

#include "files/log_file.h"
#include "state/version.h"
#include "stats/coefficients.h"

namespace qdx {

Application::Application(Host& h)
    : host(h), nav(state, h), basis(state, h, nav), dataCtrl(state, h, nav) {
  nav.Register(kTabStart, &basis, [this] { basis.BasisStatus(); });
  nav.Register(kTabRaw, &dataCtrl, [this] { dataCtrl.DataCtrlStatus(); });
  nav.SetCloseAllData([this] {
    basis.Sluiten();
    dataCtrl.Clear();
  });
}

void Application::Start(const std::string& coefficientFolder) {
  state.Cr = std::string("\r");
  state.VersionText = MakeVersionText();
  LoadCoefficientFiles(coefficientFolder);
  // A coefficient file in use is named in every log block; a refused one in a warning.
  SetLogNoteLines(CoefficientFileMessages(true));
  for (const std::string& refused : CoefficientFileMessages(false))
    host.messageBox(refused, std::string(), MsgButtons::Ok, MsgIcon::Warning);
  state.ModifyMode = false;
  state.Unit.clear();
  state.Duration.clear();
  state.ReferencePeriod.clear();
  nav.Show(kTabStart);
}

void Application::Adopt(const std::string& key, std::unique_ptr<Screen> screen, std::function<void()> status) {
  nav.Register(key, screen.get(), std::move(status));
  adopted_.push_back(std::move(screen));
}

}  // namespace qdx

#pragma once
// A small application for the screen tests: the real main window and raw data
// table, stub screens under the other tabs, a scripted host and a folder of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "state/number.h"
#include "state/scripted_host.h"
#include "ui/application.h"

namespace qdx::testing {

// Stands in for a screen that another part of the program provides.
class StubScreen : public Screen {
 public:
  StubScreen(std::string name, AnalysisState& state) : name_(std::move(name)), state_(state) {}
  std::string Name() const override { return name_; }
  void Activate() override {
    ++activations;
    state_.ActiveScreen = name_;
  }
  int activations = 0;

 private:
  std::string name_;
  AnalysisState& state_;
};

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    old_ = fs::current_path();
    dir_ = fs::temp_directory_path() /
           ("qdx_ui_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
    app = std::make_unique<Application>(host);
    for (const char* key : {kTabLimits, kTabDescript, kTabPlot, kTabTests, kTabMean, kTabCompare}) {
      auto stub = std::make_unique<StubScreen>(key, app->state);
      stubs[key] = stub.get();
      app->Adopt(key, std::move(stub));
    }
    for (const char* cmd : {kCmdJahr, kCmdLand, kCmdLeidel, kCmdWilks, kCmdEN689})
      app->nav.RegisterCommand(cmd, [this, cmd] { pressed.push_back(cmd + std::string("@") + app->nav.CurrentKey()); });
    app->Start(dir_.string());
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }

  std::string writeQdx(const std::string& name, const std::vector<std::string>& lines) {
    std::filesystem::path p = dir_ / name;
    std::ofstream out(p, std::ios::binary);
    for (const std::string& l : lines) out << l << "\r\n";
    return p.string();
  }
  // File, Open with a raw data file holding `lines`.
  void openSeries(const std::vector<std::string>& lines, const std::string& name = "weld.qdx") {
    host.openPaths.push_back(writeQdx(name, lines));
    app->basis.MenuOpenClick();
  }
  // The descriptive-statistics path with a name, M, GM and GSD typed in.
  void typeDescriptive(const std::string& name, const std::string& m, const std::string& gm, const std::string& gsd) {
    app->basis.DesOptClick();
    app->basis.NameTxBLeave(name);
    app->basis.SampSizTxBLeave(m);
    app->basis.GMTxBLeave(gm);
    app->basis.GSDTxBLeave(gsd);
  }
  std::vector<std::string> tabKeys() const {
    std::vector<std::string> keys;
    for (const Tab& t : app->nav.Tabs()) keys.push_back(t.key);
    return keys;
  }
  int visibleScreens() const {
    int n = app->basis.visible + app->dataCtrl.visible;
    for (auto& [k, s] : stubs) n += s->visible;
    return n;
  }
  std::vector<double> series() const {
    const AnalysisState& s = app->state;
    return std::vector<double>(s.RawValues.begin() + 1, s.RawValues.end());
  }

  ScriptedHost host;
  std::unique_ptr<Application> app;
  std::map<std::string, StubScreen*> stubs;
  std::vector<std::string> pressed;
  std::filesystem::path old_, dir_;
};

}  // namespace qdx::testing

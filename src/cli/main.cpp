// quoridex-cli: the command-line front end for batch runs and scripts. It
// drives the desktop program's screens through a scripted Host (cli_run.h) and
// prints their log blocks, or their values as JSON.
//
//   quoridex-cli COMMAND [FILE.qdx ...] [--gm X --gsd Y --m N [--name NAME]] [OPTIONS]
//
// Exit status: 0 success; 2 refused input (an unreadable or refused file, an
// invalid value, options that do not fit together) or a failed log append.

#include <CLI/CLI.hpp>

#include <iostream>
#include <map>
#include <string>

#include "cli/cli_run.h"
#include "state/version.h"

namespace {

using qdx::cli::Command;
using qdx::cli::Options;
using qdx::cli::Typed;

constexpr int kRefused = 2;
const char* const kProgram = "quoridex-cli";

// The options every command takes, bound to one Options record; the texts are
// kept apart so that a given value is known from an omitted one.
struct Binding {
  CLI::App* app = nullptr;
  std::map<std::string, Typed*> typed;
};

void addTyped(Binding& b, const std::string& name, Typed& target, const std::string& help) {
  b.app->add_option(name, target.text, help);
  b.typed[name] = &target;
}

void addCommon(Binding& b, Options& o) {
  CLI::App* a = b.app;
  a->add_option("files", o.files, "raw data files (*.qdx), or measurement series (*.csv, *.tsv: \"<0.05\", ND with a LOQ column, ...)");
  addTyped(b, "--gm", o.gm, "geometric mean GM of a lognormal distribution (instead of a file)");
  addTyped(b, "--gsd", o.gsd, "geometric standard deviation GSD");
  addTyped(b, "--m", o.m, "sample size M (2..2000)");
  addTyped(b, "--name", o.name, "name of the distribution (default: descriptive)");
  addTyped(b, "--oelv", o.oelv, "occupational exposure limit value OELV");
  addTyped(b, "--u", o.u, "cover U in percent (default 95)");
  addTyped(b, "--d", o.d, "confidence D in percent (default 70)");
  addTyped(b, "--unit", o.unit, "unit of measurement (default mg/m3)");
  addTyped(b, "--ref-period", o.refPeriod, "reference period of the limit");
  addTyped(b, "--duration", o.duration, "exposure duration one result represents");
  addTyped(b, "--loq", o.loq, "limit of quantification: lower end of the regression range");
  addTyped(b, "--urr", o.urr, "upper end of the regression range");
  a->add_option("--estimator", o.estimator, "GM and GSD of a series with non-detects at several limits: auto (ROS), ros or mle")
      ->check(CLI::IsMember({"auto", "ros", "mle"}));
  addTyped(b, "--columns", o.columns,
           "roles of the columns of a series file: value, qualifier, loq, worker, date, sample_id, duration, unit, note, ignore");
  a->add_option("--decimal", o.decimal, "decimal mark of a series file: auto (default), point or comma")
      ->check(CLI::IsMember({"auto", "point", "comma"}));
  addTyped(b, "--save-csv", o.saveCsv, "write the series read as the CSV series file");
  a->add_flag("--json", o.json, "machine-readable output: one JSON object per input");
  a->add_flag("--log", o.log, "also append the screens' blocks to the series' log file");
}

void addReference(Binding& b, Options& o) {
  addTyped(b, "--ref-gm", o.refGm, "reference GMref (or EXP(mu) of a population)");
  addTyped(b, "--ref-gsd", o.refGsd, "reference GSDref (or EXP(sigma) of a population)");
  addTyped(b, "--ref-m", o.refM, "reference sample size Mref; without it the reference is a population");
  b.app->add_option("--equal", o.equal, "equal dispersions of two samples: yes, no or auto (default)")
      ->check(CLI::IsMember({"yes", "no", "auto"}));
}

void addTransform(Binding& b, Options& o) {
  b.app->add_option("--transform", o.transform, "transformation of the probability plot (default Log(x))")
      ->check(CLI::IsMember(qdx::cli::TransformationCodes()));
}

void printError(const std::string& message) {
  std::cerr << kProgram << ": error: " << message << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  CLI::App app{"QUORIDEX command line: exposure statistics for batch runs and scripts.\n"
               "Each command runs the desktop program's screens on a raw data file or on\n"
               "GM, GSD and M, and prints what their log command writes (or --json)."};
  app.name(kProgram);
  app.set_version_flag("--version", std::string(kProgram) + " " + qdx::VersionNumber());
  app.require_subcommand(1);

  std::map<CLI::App*, std::pair<Command, Binding>> commands;
  auto command = [&](const char* name, const char* help, Command c) {
    Binding b;
    b.app = app.add_subcommand(name, help);
    addCommon(b, o);
    commands[b.app] = {c, b};
    return &commands[b.app].second;
  };

  Binding* describe = command("describe", "descriptive statistics screen", Command::Describe);
  Binding* fit = command("fit", "probability plot regression and Shapiro-Wilk", Command::Fit);
  addTransform(*fit, o);
  addTyped(*fit, "--svg", o.svg, "write the probability plot after the fit as an SVG picture");
  Binding* test = command("test", "statistical tests screen (needs --oelv)", Command::Test);
  std::string testMethod, uclMethod;
  test->app->add_option("--method", testMethod, "leidel, wilks or en689")
      ->required()
      ->check(CLI::IsMember({"leidel", "wilks", "en689"}));
  test->app->add_flag("--optimize", o.optimize, "sample size optimisation (Wilks)");
  Binding* ucl = command("ucl", "mean UCL screen (needs --oelv)", Command::Ucl);
  ucl->app->add_option("--method", uclMethod, "jahr or land")->required()->check(CLI::IsMember({"jahr", "land"}));
  for (Binding* b : {describe, test, ucl})
    addTyped(*b, "--density-svg", o.densitySvg,
             "write the lognormal frequency distribution picture after the screen has run as an SVG picture");
  Binding* compare = command("compare", "comparison screen (needs --ref-gm and --ref-gsd)", Command::Compare);
  addReference(*compare, o);
  Binding* report = command("report", "every screen that applies to the input, in the order of the tab strip",
                            Command::Report);
  addTransform(*report, o);
  report->app->add_option("--method", o.methods, "methods to run (default: leidel, wilks, en689, jahr; land where available)")
      ->check(CLI::IsMember({"leidel", "wilks", "en689", "jahr", "land"}));
  report->app->add_flag("--optimize", o.optimize, "sample size optimisation (Wilks)");
  addReference(*report, o);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);
    printError(e.what());
    std::cerr << "Run with --help for more information.\n";
    return kRefused;
  }

  for (auto& [sub, entry] : commands) {
    if (!sub->parsed()) continue;
    o.command = entry.first;
    for (auto& [name, typed] : entry.second.typed) typed->given = sub->count(name) > 0;
  }
  if (o.command == Command::Test) o.methods = {testMethod};
  if (o.command == Command::Ucl) o.methods = {uclMethod};

  if (const std::string problem = qdx::cli::CheckOptions(o); !problem.empty()) {
    printError(problem);
    return kRefused;
  }

  std::vector<std::string> inputs = o.files;
  if (inputs.empty()) inputs.push_back(std::string());
  const bool batch = inputs.size() > 1;
  nlohmann::ordered_json all = nlohmann::ordered_json::array();
  int status = 0;
  for (const std::string& input : inputs) {
    const qdx::cli::RunResult r = qdx::cli::RunInput(o, input);
    for (const std::string& note : r.notes) std::cerr << kProgram << ": " << note << '\n';
    if (!r.ok) {
      printError(r.error);
      status = kRefused;
    }
    if (r.logFailed || r.pictureFailed) status = kRefused;
    if (o.json) {
      if (batch) {
        all.push_back(r.json);
      } else if (r.ok) {
        std::cout << r.json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
      }
    } else {
      for (const std::string& line : r.lines) std::cout << line << '\n';
    }
  }
  if (o.json && batch) std::cout << all.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
  std::cout.flush();
  return status;
}

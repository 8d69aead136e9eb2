// quoridex-cli: the command-line front end for batch runs and scripts. It
// drives the desktop program's screens through a scripted Host (cli_run.h) and
// prints their log blocks, or their values as JSON.
//
//   quoridex-cli COMMAND [FILE.qdx ...] [--gm X --gsd Y --m N [--name NAME]] [OPTIONS]
//
// Exit status: 0 success; 2 refused input (an unreadable or refused file, an
// invalid value, options that do not fit together) or a failed log append.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "plot/svg_canvas.h"
#include "state/version.h"

#ifdef QDX_WITH_ARCHIVE
#include "cli/archive_command.h"
#endif

#ifdef QDX_WITH_PDF
#include <QGuiApplication>
#include <memory>

#include "report_pdf/report_pdf.h"
#endif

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

// The edit distance of two words (insertions, deletions, substitutions).
std::size_t editDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

// The first word of the command line when it names no command: the message that
// names it and the closest command, or "" for a known command or an option.
std::string unknownCommand(const CLI::App& app, int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') return {};
  const std::string word = argv[1];
  std::string closest, all;
  std::size_t best = std::string::npos;
  for (const CLI::App* sub : app.get_subcommands({})) {
    if (sub->get_name() == word) return {};
    const std::size_t d = editDistance(word, sub->get_name());
    if (d < best) {
      best = d;
      closest = sub->get_name();
    }
    all += (all.empty() ? "" : ", ") + sub->get_name();
  }
  std::string message = "unknown command \"" + word + "\"";
  // A near miss (a typing error) is named; otherwise every command.
  if (!closest.empty() && best <= 3) message += "; the closest command is \"" + closest + "\"";
  else message += "; the commands are " + all;
  return message;
}

// Text that is not valid UTF-8 (a file name in another encoding) cannot stand in
// JSON as it is: such a text is written with every byte that is not part of a
// UTF-8 character, and every backslash, as \xNN, so that the bytes can be
// recovered. Valid text is left as it is. Returns true when a text was escaped.
std::size_t utf8Length(const std::string& t, std::size_t i) {
  const auto c = static_cast<unsigned char>(t[i]);
  const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > t.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(t[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

bool escapeText(std::string& text) {
  bool valid = true;
  for (std::size_t i = 0; i < text.size() && valid;) {
    const std::size_t n = utf8Length(text, i);
    valid = n != 0;
    i += n;
  }
  if (valid) return false;
  std::string out;
  char hex[8];
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = utf8Length(text, i);
    if (n == 0 || text[i] == '\\') {
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[i]));
      out += hex;
      ++i;
    } else {
      out.append(text, i, n);
      i += n;
    }
  }
  text = out;
  return true;
}

bool escapeJson(nlohmann::ordered_json& j) {
  bool escaped = false;
  if (j.is_string()) return escapeText(j.get_ref<std::string&>());
  if (j.is_structured())
    for (auto& item : j) escaped = escapeJson(item) || escaped;
  return escaped;
}

// One input's JSON object with its texts made valid; "fileEscaped" tells a script
// that the file name holds escaped bytes.
nlohmann::ordered_json printable(nlohmann::ordered_json j) {
  const bool fileEscaped = j.contains("input") && j["input"].contains("file") && escapeJson(j["input"]["file"]);
  escapeJson(j);
  if (fileEscaped) j["input"]["fileEscaped"] = true;
  return j;
}

// --html and --pdf: the assessment report of a run. The PDF is painted with Qt's
// GUI module on the offscreen platform (no display needed), made only for this.
bool writeReport(const Options& o, const qdx::report::Document& document) {
  bool ok = true;
  if (o.html.given) {
    if (const std::string failure = qdx::WriteWholeFile(o.html.text, qdx::report::WriteHtml(document));
        !failure.empty()) {
      printError("--html: " + failure);
      ok = false;
    }
  }
  if (!o.pdf.given) return ok;
#ifdef QDX_WITH_PDF
  qdx::report::Paper paper = qdx::report::Paper::A4;
  if (o.paper.given) qdx::report::PaperOf(o.paper.text, paper);
  if (const std::string failure = qdx::report::WritePdf(document, o.pdf.text, paper); !failure.empty()) {
    printError("--pdf: " + failure);
    ok = false;
  }
#else
  printError("--pdf: this build has no PDF writer (built without Qt)");
  ok = false;
#endif
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  CLI::App app{"QUORIDEX command line: exposure statistics for batch runs and scripts.\n"
               "Each command runs the desktop program's screens on a raw data file or on\n"
               "GM, GSD and M, and prints what their log command writes (or --json).\n"
               "In JSON, a text that is not valid UTF-8 (a file name in another encoding)\n"
               "is written with each byte that is not part of a UTF-8 character, and each\n"
               "backslash, as \\xNN; \"fileEscaped\": true marks such a file name."};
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
  Binding* bayes = command("bayes",
                           "Bayesian analysis: overexposure risk P(P95 > OELV) and exposure categories (needs --oelv)",
                           Command::Bayes);
  bayes->app->add_option("--prior", o.prior, "prior on the GSD: informed (default) or vague")
      ->check(CLI::IsMember({"informed", "vague"}));
  addTyped(*bayes, "--credible", o.credible, "credible level in percent: 70, 90 (default) or 95");
  addTyped(*bayes, "--risk", o.risk, "risk threshold in percent (default 30)");
  addTyped(*bayes, "--svg", o.svg, "write the posterior density of P95/OELV as an SVG picture");
  addTyped(*bayes, "--category-svg", o.categorySvg, "write the exposure category chart of P95 as an SVG picture");
  Binding* assess = command("assess",
                            "EN 689 assessment: preliminary or statistical test, individual compliance, "
                            "reassessment interval (needs --oelv)",
                            Command::Assess);
  addTyped(*assess, "--worker-column", o.workerColumn,
           "header or number (1 = first) of the column that names the worker in a CSV/TSV series "
           "(raw data files hold none)");
  addTyped(*assess, "--svg", o.svg, "write the workers picture of the between-worker analysis as an SVG picture");
  Binding* report = command("report", "every screen that applies to the input, in the order of the tab strip",
                            Command::Report);
  addTransform(*report, o);
  report->app->add_option("--method", o.methods, "methods to run (default: leidel, wilks, en689, jahr; land where available)")
      ->check(CLI::IsMember({"leidel", "wilks", "en689", "jahr", "land"}));
  report->app->add_flag("--optimize", o.optimize, "sample size optimisation (Wilks)");
  addReference(*report, o);
  addTyped(*report, "--pdf", o.pdf, "write the assessment report as a PDF file");
  addTyped(*report, "--html", o.html, "write the assessment report as an HTML file");
  addTyped(*report, "--paper", o.paper, "page size of the PDF report: a4 (default) or letter");

#ifdef QDX_WITH_ARCHIVE
  // The archive has commands of its own (archive --help lists them).
  app.add_subcommand("archive", "the exposure archive: init, import, export, list, assess, due (archive --help)")
      ->allow_extras();
  if (argc >= 2 && std::string(argv[1]) == "archive") return qdx::cli::ArchiveMain(argc - 1, argv + 1);
#endif

  // A word that names no command is an error, also when --help follows it.
  if (const std::string unknown = unknownCommand(app, argc, argv); !unknown.empty()) {
    printError(unknown);
    std::cerr << "Run with --help for more information.\n";
    return kRefused;
  }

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

#ifdef QDX_WITH_PDF
  // The GUI module for the PDF painter only, on the offscreen platform.
  int guiArgc = 1;
  char* guiArgv[] = {argv[0], nullptr};
  std::unique_ptr<QGuiApplication> gui;
  if (o.pdf.given) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    gui = std::make_unique<QGuiApplication>(guiArgc, guiArgv);
  }
#endif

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
    if (r.document && !writeReport(o, *r.document)) status = kRefused;
    if (o.json) {
      // A refused input is its error object, in a batch and on its own alike.
      if (batch) {
        all.push_back(printable(r.json));
      } else {
        std::cout << printable(r.json).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
      }
    } else {
      for (const std::string& line : r.lines) std::cout << line << '\n';
    }
  }
  if (o.json && batch) std::cout << all.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
  std::cout.flush();
  return status;
}

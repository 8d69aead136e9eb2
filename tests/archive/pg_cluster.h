#pragma once
// A throwaway PostgreSQL cluster for the archive's tests: initdb in a temporary
// folder, the server on a Unix socket in that folder only (no TCP port), run as the
// postgres user when the tests run as root; stopped and removed afterwards. When no
// server is installed, `reason` says why none was started.

#include <pwd.h>
#include <unistd.h>

#include <QSqlDatabase>
#include <QSqlQuery>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace qdx::archive::test {

class PgCluster {
 public:
  PgCluster() {
    namespace fs = std::filesystem;
    std::string bin;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec))
      if (fs::exists(entry.path() / "bin" / "initdb") && entry.path().string() > bin) bin = entry.path().string();
    if (bin.empty()) {
      reason = "no PostgreSQL server installed (/usr/lib/postgresql/*/bin/initdb)";
      return;
    }
    bin += "/bin/";
    std::string pattern = (fs::temp_directory_path() / "qdx-pg-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      reason = "no temporary folder";
      return;
    }
    dir_ = pattern;
    std::string as;
    if (geteuid() == 0) {
      const passwd* pw = getpwnam("postgres");
      if (!pw) {
        reason = "running as root and there is no postgres user to run the server";
        return;
      }
      if (chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
        reason = "cannot hand the temporary folder to the postgres user";
        return;
      }
      as = "runuser -u postgres -- ";
    }
    port_ = 20000 + static_cast<int>(getpid() % 20000);
    const std::string data = dir_ + "/data";
    const std::string init = as + bin + "initdb -D " + data + " -A trust -U postgres -E UTF8 --no-sync >" + dir_ +
                             "/initdb.log 2>&1";
    if (std::system(init.c_str()) != 0) {
      reason = "initdb failed (see " + dir_ + "/initdb.log)";
      return;
    }
    const std::string start = as + bin + "pg_ctl -D " + data + " -l " + dir_ + "/server.log -w -o \"-c listen_addresses='' -k " +
                              dir_ + " -p " + std::to_string(port_) + " -c fsync=off\" start >/dev/null 2>&1";
    if (std::system(start.c_str()) != 0) {
      reason = "the server did not start (see " + dir_ + "/server.log)";
      return;
    }
    stop_ = as + bin + "pg_ctl -D " + data + " -m immediate stop >" + dir_ + "/stop.log 2>&1";
    running = true;
  }
  ~PgCluster() {
    if (running && std::system(stop_.c_str()) != 0) std::fprintf(stderr, "the PostgreSQL test server did not stop\n");
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }

  // A fresh database of its own for one test, as a libpq connection string.
  std::string database(const std::string& name) const {
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "pg-admin");
      db.setConnectOptions(QString::fromStdString(conninfo("postgres")));
      if (db.open()) {
        QSqlQuery x(db);
        x.exec("SET client_min_messages = warning");
        x.exec(QString::fromStdString("DROP DATABASE IF EXISTS " + name));
        x.exec(QString::fromStdString("CREATE DATABASE " + name));
      }
      db.close();
    }
    QSqlDatabase::removeDatabase("pg-admin");
    return conninfo(name);
  }
  std::string conninfo(const std::string& db) const {
    return "host=" + dir_ + " port=" + std::to_string(port_) + " user=postgres dbname=" + db;
  }

  bool running = false;
  std::string reason;

 private:
  std::string dir_, stop_;
  int port_ = 0;
};

}  // namespace qdx::archive::test

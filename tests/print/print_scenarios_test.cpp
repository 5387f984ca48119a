// The printing scenarios run by the real runner, and what they left in the
// printer files: whole PCL jobs whose raster is the picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Read in binary so that raster bytes arrive unchanged. A file that cannot be opened reads as
// empty, which parsePcl accepts; the job counts in the tests are what catch it.
std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Runs tests/scenarios/NAME.play in a folder of this test's own; the folder.
fs::path runScenario(const std::string& name) {
  const fs::path out = fs::path(TELMIX_BUILD_DIR) / "scenario-output" / (name + ".decoded");
  const std::string command = std::string("bash ") + TELMIX_SOURCE_DIR + "/tests/scenarios/run-scenario.sh " +
                              TELMIX_BUILD_DIR + "/telmix-play " + TELMIX_RESOURCE_FILE + " " + TELMIX_SOURCE_DIR +
                              "/tests/scenarios/" + name + ".play " + out.string() + " > /dev/null 2>&1";
  // EXPECT, because the ASSERT macros cannot be used in a function that returns a value. The
  // script's own output is thrown away, so the command is printed for running it by hand.
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return out;
}

// One PCL command: ESC E, or ESC, parameter, group, value, terminator, with
// the data bytes of a raster row.
struct Command {
  std::string name;  // "E", "*b...W" without the value: "*bW"
  std::string value;
  std::string data;
};

// Strict on purpose: any byte outside a command ends the parse with false, so a row with more data
// than it announces is noticed. Commands read before that point stay in `out`.
bool parsePcl(const std::string& s, std::vector<Command>& out) {
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '\x1b' || i + 1 >= s.size()) return false;
    if (s[i + 1] == 'E') {
      out.push_back({"E", "", ""});
      i += 2;
      continue;
    }
    if (i + 2 >= s.size()) return false;
    Command c;
    c.name = s.substr(i + 1, 2);
    // The value may be digits or the letter b, as in the end of raster. ESC *rbC becomes name *rC
    // with value b, and ESC *b017W becomes *bW with value 017.
    size_t j = i + 3;
    while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == 'b')) c.value += s[j++];
    if (j >= s.size() || s[j] < 'A' || s[j] > 'Z') return false;
    c.name += s[j++];
    if (c.name == "*bW") {
      // stoul reads in base ten, so the leading zero of 017 does not make it octal.
      const size_t n = std::stoul(c.value);
      if (j + n > s.size()) return false;
      // Data is taken by its count, not searched for the next ESC, because a raster byte may
      // itself have that value.
      c.data = s.substr(j, n);
      j += n;
    }
    out.push_back(c);
    i = j;
  }
  return true;
}

struct Job {
  std::string resolution, x, y;
  std::vector<std::string> rows;
};

// Jobs as reset, page set-up, raster, end raster, reset.
std::vector<Job> jobsOf(const std::vector<Command>& commands) {
  std::vector<Job> jobs;
  size_t i = 0;
  while (i < commands.size()) {
    // Past the end the name is empty, so a job cut short simply fails to match. The values below
    // are read only after the name at the same index has matched.
    const auto name = [&](size_t k) { return k < commands.size() ? commands[k].name : std::string(); };
    // Any departure from this order gives an empty list, dropping jobs already read, so the
    // callers' job count fails.
    if (name(i) != "E" || name(i + 1) != "&lA" || commands[i + 1].value != "26" || name(i + 2) != "&lO" ||
        name(i + 3) != "&lL" || name(i + 4) != "*tR" || name(i + 5) != "*pY" || name(i + 6) != "*pX" ||
        name(i + 7) != "*rA")
      return {};
    // The stream has Y before X while Job holds x first, hence index 6 before 5.
    Job job{commands[i + 4].value, commands[i + 6].value, commands[i + 5].value, {}};
    i += 8;
    while (name(i) == "*bW") job.rows.push_back(commands[i++].data);
    if (name(i) != "*rC" || commands[i].value != "b" || name(i + 1) != "E") return {};
    i += 2;
    jobs.push_back(job);
  }
  return jobs;
}

std::vector<Job> jobsIn(const fs::path& file) {
  std::vector<Command> commands;
  EXPECT_TRUE(parsePcl(contents(file), commands)) << file;
  return jobsOf(commands);
}

// The plain PBM of the runner, 131 x 64.
std::vector<std::vector<int>> readPbm(const fs::path& file) {
  std::istringstream in(contents(file));
  std::string magic;
  int w = 0, h = 0;
  in >> magic >> w >> h;
  // Reading whole numbers needs white space between the pixels; 0101 run together would count as
  // one value.
  std::vector<std::vector<int>> rows(static_cast<size_t>(h), std::vector<int>(static_cast<size_t>(w)));
  for (auto& row : rows)
    for (int& v : row) in >> v;
  return rows;
}

// The ASSERTs leave this function only; the calling test goes on.
void expectRasterIsPicture(const Job& job, const std::vector<std::vector<int>>& picture) {
  ASSERT_EQ(job.rows.size(), 64u);
  for (int y = 0; y < 64; ++y) {
    ASSERT_EQ(job.rows[y].size(), 17u);
    // 17 bytes hold 136 dots, five more than the picture is wide, and those must be paper. Dot 10
    // is bit 5 of byte 1.
    for (int x = 0; x < 136; ++x) {
      const int bit = (static_cast<uint8_t>(job.rows[y][x / 8]) >> (7 - x % 8)) & 1;
      ASSERT_EQ(bit, x < 131 ? picture[y][x] : 0) << "dot " << x << "," << y;
    }
  }
}

TEST(PrintScenarios, TwoPrintsToAFileAreTwoWholeJobsOfThePicture) {
  const fs::path out = runScenario("print_twice");
  const std::vector<Job> jobs = jobsIn(out / "jobs.pcl");
  ASSERT_EQ(jobs.size(), 2u);
  const auto picture = readPbm(out / "out.pbm");
  // Guards against an empty picture, which would match a blank page and prove nothing.
  int ink = 0;
  for (const auto& row : picture)
    for (int v : row) ink += v;
  EXPECT_GT(ink, 40) << "the scenario drew a picture";
  for (const Job& job : jobs) {
    EXPECT_EQ(job.resolution, "75");
    expectRasterIsPicture(job, picture);
  }
  // X 6, Y 9 at the frame's starting place; X 86, Y 99 at (300, 200).
  EXPECT_EQ(jobs[0].x + " " + jobs[0].y, "0070 0105");
  // The second job's place must not carry over from the first: 86 is sent as 1011 and 99 as 1164.
  EXPECT_EQ(jobs[1].x + " " + jobs[1].y, "1011 1164");
}

TEST(PrintScenarios, LptTwoChosenInTheMenuPrintsToItsOwnFileOnly) {
  const fs::path out = runScenario("print_lpt2");
  // Looked at before the other file, so that output sent to the wrong port is reported as such.
  EXPECT_FALSE(fs::exists(out / "lpt1.pcl"));
  const std::vector<Job> jobs = jobsIn(out / "lpt2.pcl");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].resolution, "100");
  expectRasterIsPicture(jobs[0], readPbm(out / "out.pbm"));
}

TEST(PrintScenarios, APrinterThatCannotBeOpenedGetsNothing) {
  // runScenario also expects exit status 0, so a port that cannot be opened must not bring the
  // runner down.
  const fs::path out = runScenario("print_not_ready");
  EXPECT_FALSE(fs::exists(out / "no-such-folder"));
}

}  // namespace

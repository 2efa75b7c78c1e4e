// The library's calls against the programs on the examples, calls on two threads at once, and
// what a failed or stopped call leaves behind.
#include "library/vector_tools.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_program.h"

using namespace vector_tools;

namespace {

const std::string examples = TEST_DATA_DIR;

std::string example(const char* name) {
  return examples + "/" + name + ".vec";
}

program_result run(const char* path, const std::vector<std::string>& args,
                   const std::vector<std::string>& env = {}, const std::string& directory = "") {
  program_call call;
  call.args = args;
  call.env = env;
  call.directory = directory;
  program_result result = run_program(path, call);
  EXPECT_LE(result.status, 2) << path << ": " << result.err;
  return result;
}

struct training_case {
  const char* example;
  int epochs;
  int seed;
  int size;  // 0: mapgen's own
};

mapgen_files library_files(const training_case& c, trained_map* map = nullptr) {
  std::string input = example(c.example);
  vector_values vectors = read_vector_values(input.c_str());
  training_settings settings;
  settings.epochs = c.epochs;
  settings.seed = c.seed;
  settings.final_size = c.size;
  settings.input_name = input.c_str();
  trained_map trained = train_map(vectors, settings);
  mapgen_files files = format_files(trained, input.c_str());
  if (map) *map = trained;
  return files;
}

std::vector<std::string> args_of(const training_case& c, const std::string& base) {
  std::vector<std::string> args = {"-q", "-i", example(c.example),      "-o",
                                   base, "-e", std::to_string(c.epochs)};
  if (c.size) args.insert(args.end(), {"-m", std::to_string(c.size)});
  return args;
}

const training_case trainings[] = {
    {"animals", 100, 1, 0},
    {"iris", 30, 4, 6},
    {"digits", 3, 2, 0},
};

// The trained map, its six files, the saved set and mapview's pictures of it, against the
// programs.
TEST(Library, TrainingGivesMapgensFilesAndMapviewsPictures) {
  for (const training_case& c : trainings) {
    SCOPED_TRACE(c.example);
    std::string dir = make_temp_dir();
    program_result program =
        run(MAPGEN_PATH, args_of(c, dir + "/m"), {"MAPGEN_SEED=" + std::to_string(c.seed)});
    trained_map map;
    mapgen_files files = library_files(c, &map);
    EXPECT_EQ(map.status, program.status);
    const std::pair<const char*, const std::string*> expected[] = {
        {".log", &files.log}, {".map", &files.map}, {".dif", &files.dif},
        {".ps", &files.ps},   {".spn", &files.spn}, {".top", &files.top},
    };
    std::string saved = make_temp_dir();
    save_mapgen_files(files, (saved + "/m").c_str());
    for (const auto& [extension, bytes] : expected) {
      EXPECT_EQ(*bytes, read_file(dir + "/m" + extension)) << extension;
      EXPECT_EQ(read_file(saved + "/m" + extension), *bytes) << extension;
    }
    EXPECT_EQ(names_in(saved).size(), 6u);
    program_result shown =
        run(MAPVIEW_PATH, {dir + "/m"}, {"BGI_PNG=" + dir + "/m.png", "BGI_SVG=" + dir + "/m.svg"});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(trained_map_picture(map, {picture_format::png, ""}), read_file(dir + "/m.png"));
    EXPECT_EQ(trained_map_picture(map, {picture_format::svg, "VGA"}), read_file(dir + "/m.svg"));
  }
}

// The results as values agree with the files they are written to.
TEST(Library, TrainedMapValuesAreThoseOfTheFiles) {
  trained_map map;
  library_files(trainings[0], &map);
  vector_values vectors = read_vector_values(example("animals").c_str());
  ASSERT_EQ(map.rows.size(), static_cast<size_t>(vectors.count));
  for (size_t k = 0; k < map.rows.size(); ++k) {
    EXPECT_EQ(map.labels[k], vectors.labels[map.rows[k]]);
  }
  // The winner search of the trained map places the training vectors where the output stage
  // did, and their mean distance is the badness over their number.
  std::vector<winner> winners = place_on_map(map, vectors);
  for (size_t k = 0; k < map.rows.size(); ++k) {
    const winner& w = winners[map.rows[k]];
    EXPECT_EQ(w.x, map.cell_x[k]) << map.labels[k];
    EXPECT_EQ(w.y, map.cell_y[k]) << map.labels[k];
  }
  EXPECT_NEAR(quantization_error(winners), map.badness / vectors.count, 1e-6 * map.badness);
  std::vector<nearest_pair> nearest = nearest_cells(map, vectors);
  double apart = topographic_error(nearest, false);
  EXPECT_GE(apart, 0.0);
  EXPECT_LE(apart, 1.0);
  for (const nearest_pair& p : nearest) {
    EXPECT_LE(p.first.distance, p.second.distance);
    EXPECT_FALSE(p.first.x == p.second.x && p.first.y == p.second.y);
  }
}

std::string first_lines(const std::string& text, int count) {
  size_t end = 0;
  for (int i = 0; i < count && end != std::string::npos; ++i) end = text.find('\n', end + 1);
  return text.substr(0, end);
}

// The progress hook sees every epoch once, with the log's values.
TEST(Library, ProgressOncePerEpochWithTheLogsValues) {
  struct step {
    int epoch, size;
    float rate;
  };
  std::vector<step> steps;
  vector_values vectors = read_vector_values(example("iris").c_str());
  training_settings settings;
  settings.epochs = 12;
  settings.final_size = 5;
  settings.progress = [](void* context, int epoch, int size, float rate) {
    static_cast<std::vector<step>*>(context)->push_back(step{epoch, size, rate});
  };
  settings.progress_context = &steps;
  trained_map map = train_map(vectors, settings);
  ASSERT_EQ(steps.size(), 12u);
  for (int e = 1; e <= 12; ++e) {
    const step& s = steps[e - 1];
    EXPECT_EQ(s.epoch, e);
    // mapgen's rate: from 1 down to 0.05 in equal steps.
    EXPECT_EQ(s.rate, static_cast<float>(1 - e * 0.95 / 12));
    char line[100];
    snprintf(line, sizeof line, "epoch: %i\tmap: %ix%i\talfa: %f\n", e, s.size, s.size, s.rate);
    EXPECT_NE(map.log.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(steps.back().size, 5);
  EXPECT_EQ(first_lines(map.log, 1), "Mapsize: 5x5");
}

// The map handed to the hook at the start of each epoch is the map as it stands: at the first,
// the start values that a run without epochs gives; then as large as the epoch's log line says.
TEST(Library, EpochMapIsTheMapAsItStands) {
  struct snapshots {
    std::vector<std::vector<float>> maps;
    std::vector<int> sizes, progress_sizes;
    int length;
  } seen;
  vector_values vectors = read_vector_values(example("iris").c_str());
  seen.length = vectors.length;
  training_settings settings;
  settings.epochs = 9;
  settings.final_size = 6;
  settings.seed = 5;
  settings.progress = [](void* context, int, int size, float) {
    static_cast<snapshots*>(context)->progress_sizes.push_back(size);
  };
  settings.epoch_map = [](void* context, const float* codebook, int size) {
    snapshots& s = *static_cast<snapshots*>(context);
    s.maps.emplace_back(codebook, codebook + static_cast<size_t>(size) * size * s.length);
    s.sizes.push_back(size);
  };
  settings.progress_context = &seen;
  trained_map trained = train_map(vectors, settings);
  ASSERT_EQ(seen.maps.size(), 9u);
  EXPECT_EQ(seen.sizes, seen.progress_sizes);
  EXPECT_LT(seen.sizes.front(), seen.sizes.back());
  settings.epochs = 0;
  settings.progress = nullptr;
  settings.epoch_map = nullptr;
  EXPECT_EQ(seen.maps.front(), train_map(vectors, settings).codebook);
  EXPECT_NE(seen.maps.back(), trained.codebook);
}

std::vector<std::string> all_files(const mapgen_files& f) {
  return {f.log, f.map, f.dif, f.ps, f.spn, f.top};
}

// A training started from inside another training's progress hook is a run of its own: the
// outer map comes out exactly as without it, and the inner maps as they come alone.
TEST(Library, TrainingInsideAnotherTrainingsProgressHook) {
  vector_values iris = read_vector_values(example("iris").c_str());
  vector_values animals = read_vector_values(example("animals").c_str());
  training_settings outer;
  outer.epochs = 8;
  outer.seed = 3;
  std::vector<std::string> alone = all_files(format_files(train_map(iris, outer), "iris"));
  struct inner_runs {
    const vector_values* vectors;
    std::vector<std::string> maps;
  } inner{&animals, {}};
  outer.progress = [](void* context, int epoch, int, float) {
    inner_runs& runs = *static_cast<inner_runs*>(context);
    training_settings settings;
    settings.epochs = 3;
    settings.seed = epoch;
    runs.maps.push_back(format_files(train_map(*runs.vectors, settings), "animals").map);
  };
  outer.progress_context = &inner;
  EXPECT_TRUE(all_files(format_files(train_map(iris, outer), "iris")) == alone);
  ASSERT_EQ(inner.maps.size(), 8u);
  training_settings first;
  first.epochs = 3;
  first.seed = 1;
  EXPECT_EQ(inner.maps[0], format_files(train_map(animals, first), "animals").map);
}

// Two calls at once, each on its own thread, give what they give one after the other.
template <typename Result>
void expect_same_on_two_threads(const std::function<Result()>& first,
                                const std::function<Result()>& second) {
  Result alone_first = first(), alone_second = second();
  Result together_first, together_second;
  std::thread a([&] { together_first = first(); });
  std::thread b([&] { together_second = second(); });
  a.join();
  b.join();
  EXPECT_TRUE(together_first == alone_first);
  EXPECT_TRUE(together_second == alone_second);
  EXPECT_FALSE(alone_first == alone_second);
}

TEST(Library, TwoTrainingsAtOnce) {
  expect_same_on_two_threads<std::vector<std::string>>(
      [] {
        return all_files(library_files({"iris", 40, 3, 0}));
      },
      [] {
        return all_files(library_files({"digits", 4, 9, 0}));
      });
}

TEST(Library, TwoTreePicturesAtOnce) {
  vector_values animals = read_vector_values(example("animals").c_str());
  vector_values iris = read_vector_values(example("iris").c_str());
  expect_same_on_two_threads<std::string>(
      [&] {
        return clusterview_picture(animals, {picture_format::svg, "ega"});
      },
      [&] {
        return clusterview_picture(iris, {picture_format::png, ""});
      });
}

TEST(Library, TwoPagesAtOnce) {
  vector_values animals = read_vector_values(example("animals").c_str());
  vector_values digits = read_vector_values(example("digits").c_str());
  expect_same_on_two_threads<std::string>(
      [&] { return vecps_page(animals, value_scale{}, true, "animals.vec"); },
      [&] { return vecps_page(digits, value_scale{}, false, "digits.vec"); });
}

value_scale bounds(float lower, float upper) {
  value_scale scale;
  scale.lower = lower;
  scale.upper = upper;
  scale.lower_given = scale.upper_given = true;
  return scale;
}

// clusterview's, vecview's and vecps's outputs for the values of a file, against the programs
// on that file.
TEST(Library, ScreenPicturesPagesAndShadesAreThePrograms) {
  struct bounds_case {
    std::vector<std::string> args;
    value_scale scale;
  };
  const bounds_case scales[] = {{{}, value_scale{}}, {{"-l", "0.25", "-u", "3"}, bounds(0.25f, 3)}};
  for (const char* name : {"animals", "iris"}) {
    SCOPED_TRACE(name);
    std::string input = example(name);
    vector_values vectors = read_vector_values(input.c_str());
    std::string dir = make_temp_dir();
    std::vector<std::string> pictures = {"BGI_PNG=" + dir + "/p.png", "BGI_SVG=" + dir + "/p.svg",
                                         "BGI_ADAPTER=ega"};
    run(CLUSTERVIEW_PATH, {input}, pictures);
    EXPECT_EQ(clusterview_picture(vectors, {picture_format::png, "ega"}),
              read_file(dir + "/p.png"));
    EXPECT_EQ(clusterview_picture(vectors, {picture_format::svg, "ega"}),
              read_file(dir + "/p.svg"));
    for (const bounds_case& b : scales) {
      std::vector<std::string> args = {"-i", input};
      args.insert(args.end(), b.args.begin(), b.args.end());
      program_result view = run(VECVIEW_PATH, args, pictures);
      std::string report;
      EXPECT_EQ(vecview_picture(vectors, b.scale, {picture_format::png, "EGA"}, &report),
                read_file(dir + "/p.png"));
      EXPECT_EQ(vecview_picture(vectors, b.scale, {picture_format::svg, "ega"}),
                read_file(dir + "/p.svg"));
      EXPECT_EQ(report, view.err);
      std::vector<std::string> text_args = args;
      text_args.push_back("-t");
      program_result shades = run(VECVIEW_PATH, text_args);
      vecview_output text = vecview_text(vectors, b.scale);
      EXPECT_EQ(text.text, shades.out);
      EXPECT_EQ(text.scaling, shades.err);
      for (bool discs : {false, true}) {
        std::vector<std::string> page_args = args;
        if (discs) page_args.push_back("-c");
        program_result page = run(VECPS_PATH, page_args);
        std::string page_report;
        EXPECT_EQ(vecps_page(vectors, b.scale, discs, input.c_str(), &page_report), page.out);
        EXPECT_EQ(page_report, page.err);
      }
    }
  }
}

// The merges as linkage rows: every row joins two clusters that exist, sizes add up, heights
// never fall, and the last cluster holds every vector.
TEST(Library, LinkageRowsOfTheMerges) {
  vector_values vectors = read_vector_values(example("iris").c_str());
  clustering_result clustering = cluster_values(vectors);
  const std::vector<linkage_row>& rows = clustering.merges;
  int n = vectors.count;
  std::vector<int> order = clustering.leaf_order;
  std::sort(order.begin(), order.end());
  for (int i = 0; i < n; ++i) ASSERT_EQ(order[i], i);
  ASSERT_EQ(rows.size(), static_cast<size_t>(n - 1));
  std::vector<int> size(2 * n - 1, 1);
  std::vector<bool> used(2 * n - 1, false);
  double height = 0;
  for (int m = 0; m < n - 1; ++m) {
    const linkage_row& r = rows[m];
    ASSERT_LT(r.first, n + m);
    ASSERT_LT(r.second, n + m);
    EXPECT_FALSE(used[r.first] || used[r.second]);
    used[r.first] = used[r.second] = true;
    size[n + m] = size[r.first] + size[r.second];
    EXPECT_EQ(r.size, size[n + m]);
    EXPECT_GE(r.distance, height);
    height = r.distance;
  }
  EXPECT_EQ(rows.back().size, n);
}

// A failed call comes back as the report, with nothing left behind: no file, no temporary
// file, no open screen; the same thread then calls again as if nothing had happened.
TEST(Library, FailedCallsLeaveNothingBehind) {
  trained_map map;
  mapgen_files files = library_files(trainings[0], &map);
  std::string dir = make_temp_dir();
  ASSERT_EQ(run_program("/bin/mkdir", {dir + "/m.top"}).status, 0);
  try {
    save_mapgen_files(files, (dir + "/m").c_str());
    ADD_FAILURE() << "saved over a folder";
  } catch (const error_report& report) {
    EXPECT_EQ(report.message,
              "Bestand \"" + dir + "/m.top\" kan niet geopend worden: Is a directory");
    EXPECT_NE(report.system_error, 0);
  }
  EXPECT_EQ(names_in(dir), std::set<std::string>{"m.top"});

  std::vector<float> many(500, 0.5f);
  vector_values tall;
  tall.count = 500;
  tall.length = 1;
  tall.values = many.data();
  for (int i = 0; i < 500; ++i) tall.labels.push_back("v" + std::to_string(i));
  try {
    vecview_picture(tall, value_scale{}, {picture_format::png, "ega"});
    ADD_FAILURE() << "500 rows drawn on 350";
  } catch (const error_report& report) {
    // Values come from no file: the report names none.
    EXPECT_EQ(report.message, "500 vectors do not fit on a screen 350 pixels high");
    EXPECT_EQ(report.file, "");
    EXPECT_EQ(report.system_error, 0);
  }
  // The screen of the failed call is closed: the thread draws the next picture as a fresh
  // thread does.
  vector_values animals = read_vector_values(example("animals").c_str());
  std::string fresh;
  std::thread([&] {
    fresh = vecview_picture(animals, value_scale{}, {picture_format::svg, ""});
  }).join();
  EXPECT_EQ(vecview_picture(animals, value_scale{}, {picture_format::svg, ""}), fresh);
}

// A report about a line of a file names the file and the line apart from the message, and
// leads the message with them as the programs' reports do.
TEST(Library, ReportOfAFileLine) {
  std::string dir = make_temp_dir();
  std::string name = dir + "/bad.vec";
  write_file(name, "2\na\n1\nx\n");
  try {
    read_vector_values(name.c_str());
    ADD_FAILURE() << "read";
  } catch (const error_report& report) {
    EXPECT_EQ(report.file, name);
    EXPECT_EQ(report.line, 4);
    EXPECT_EQ(report.message, "file \"" + name + "\", line 4\nMissing value for vector 'a'");
    EXPECT_EQ(report.status, 1);
    program_result program = run(MAPGEN_PATH, {"-q", "-i", name, "-o", dir + "/m"});
    EXPECT_EQ(program.err, "\nError mapgen: " + report.message + "\n\n");
  }
  // A file that cannot be opened is the system's failure: its errno comes with the report.
  const std::pair<std::string, int> unreadable[] = {{dir + "/missing.vec", ENOENT}, {dir, EISDIR}};
  for (const auto& [path, error] : unreadable) {
    try {
      read_vector_values(path.c_str());
      ADD_FAILURE() << path;
    } catch (const error_report& report) {
      EXPECT_EQ(report.system_error, error) << path;
      EXPECT_EQ(report.message.find("Bestand \"" + path + "\" niet gevonden"), 0u) << path;
    }
  }
}

// The library installs nothing in its caller's process: the four signals that a program's
// temporary files go at keep the dispositions the caller gave them, through every call that
// writes a file, whole or failing.
TEST(Library, SignalDispositionsStayTheCallers) {
  static int caught = 0;
  struct sigaction own {};
  own.sa_handler = [](int) { ++caught; };
  sigemptyset(&own.sa_mask);
  ASSERT_EQ(sigaction(SIGHUP, &own, nullptr), 0);
  ASSERT_NE(signal(SIGPIPE, SIG_IGN), SIG_ERR);
  const int numbers[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
  auto dispositions = [&] {
    std::vector<std::pair<void*, int>> found;
    for (int number : numbers) {
      struct sigaction now;
      EXPECT_EQ(sigaction(number, nullptr, &now), 0);
      found.emplace_back(reinterpret_cast<void*>(now.sa_handler), now.sa_flags);
    }
    return found;
  };
  auto before = dispositions();
  mapgen_files files = library_files(trainings[1]);
  std::string dir = make_temp_dir();
  save_mapgen_files(files, (dir + "/m").c_str());
  EXPECT_EQ(dispositions(), before) << "after a save";
  ASSERT_EQ(run_program("/bin/mkdir", {dir + "/n.spn"}).status, 0);
  EXPECT_THROW(save_mapgen_files(files, (dir + "/n").c_str()), error_report);
  EXPECT_EQ(dispositions(), before) << "after a failed save";
  EXPECT_EQ(names_in(dir).size(), 7u);
  raise(SIGHUP);
  EXPECT_EQ(caught, 1);
}

// A stop asked for between batches ends the call as call_cancelled, not as a report; the next
// training on the thread is the same as ever.
TEST(Library, CancelledTrainingEndsAsCancelled) {
  mapgen_files before = library_files(trainings[1]);
  for (int polls : {0, 5, 400}) {
    int asked = 0;
    struct counter {
      int* asked;
      int polls;
    } c{&asked, polls};
    cancel_check check{[](void* context) {
                         counter& k = *static_cast<counter*>(context);
                         return ++*k.asked > k.polls;
                       },
                       &c};
    cancel_scope scope(check);
    EXPECT_THROW(library_files(trainings[2]), call_cancelled) << polls;
    EXPECT_EQ(asked, polls + 1);
  }
  EXPECT_TRUE(all_files(library_files(trainings[1])) == all_files(before));
}

// Values that no vector file could hold are refused, naming the row and column.
TEST(Library, ValuesNoFileCouldHoldAreRefused) {
  std::vector<float> values = {1, 2, 3, 4, 5, 6};
  struct value_case {
    int count, length;
    std::vector<std::string> labels, label_lines;
    size_t bad = 99;
    float value = 0;
    const char* message;
  } cases[] = {
      {0, 2, {}, {}, 99, 0, "No vectors"},
      {3, 0, {"a", "b", "c"}, {}, 99, 0, "Vector length 0: it must be at least 1"},
      {3, 2, {"a", "b"}, {}, 99, 0, "2 labels for 3 vectors"},
      {3,
       2,
       {"a", "b c", "d"},
       {},
       99,
       0,
       "Label of row 1: it must be one word, without blanks or NUL"},
      {3,
       2,
       {"a", "", "d"},
       {},
       99,
       0,
       "Label of row 1: it must be one word, without blanks or NUL"},
      {3,
       2,
       {"a", "b", "c"},
       {"a x", "b", "cx"},
       99,
       0,
       "Label line of row 2: it must begin with the label, then a blank"},
      {3,
       2,
       {"a", "b", "c"},
       {},
       3,
       std::nanf(""),
       "Value of row 1, column 1 is not a finite number"},
      {3,
       2,
       {"a", "b", "c"},
       {},
       4,
       std::numeric_limits<float>::infinity(),
       "Value of row 2, column 0 is not a finite number"},
  };
  for (const value_case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<float> copy = values;
    if (c.bad < copy.size()) copy[c.bad] = c.value;
    vector_values v;
    v.count = c.count;
    v.length = c.length;
    v.values = copy.data();
    v.labels = c.labels;
    v.label_lines = c.label_lines;
    try {
      cluster_values(v);
      ADD_FAILURE() << "accepted";
    } catch (const error_report& report) {
      EXPECT_EQ(report.message, c.message);
      EXPECT_EQ(report.status, 1);
    }
  }
}

// csv2vec's conversions: the vector file that the program writes and the warnings it writes on
// the standard error stream, or its report; the table's name as the program names its input.
TEST(Library, TablesAsCsv2vecConvertsThem) {
  const std::string dir = make_temp_dir();
  struct table_case {
    const char* text;  // "" for the fruit example
    std::vector<std::string> args;
    csv_options options;
  };
  const std::string fruit = examples + "/fruit.csv";
  auto options = [](auto&& set) {
    csv_options o;
    set(o);
    return o;
  };
  const table_case cases[] = {
      {"", {}, {}},
      {"", {"-s", "z", "-l", "colour"}, options([](csv_options& o) {
         o.scaling = csv_scaling::z;
         o.label = "colour";
       })},
      {"", {"-c", "water (g),3,5-6", "-s", "range", "-N"}, options([](csv_options& o) {
         o.columns = "water (g),3,5-6";
         o.scaling = csv_scaling::range;
         o.header = csv_header::absent;
       })},
      {",x,y,z\nr1,1,,3\nr2,2.5,7,n/a\nr3,1e-3,8,9\nr4,4,8,9\n",
       {"-m", "drop", "-s", "range"},
       options([](csv_options& o) {
         o.drop = true;
         o.scaling = csv_scaling::range;
       })},
      {"2020|2021\n1|2\n3|4\n", {"-d", "|", "-H"}, options([](csv_options& o) {
         o.delimiter = '|';
         o.header = csv_header::present;
       })},
      {"a,b\nx,1\ny,n/a\n", {}, {}},
      {"", {"-c", "nothing"}, options([](csv_options& o) { o.columns = "nothing"; })},
  };
  for (const table_case& c : cases) {
    std::string name = *c.text ? "t.csv" : "fruit.csv";
    std::string text = *c.text ? c.text : read_file(fruit);
    write_file(dir + "/" + name, text);
    std::vector<std::string> args = {"-i", name};
    args.insert(args.end(), c.args.begin(), c.args.end());
    program_call call;
    call.args = args;
    call.directory = dir;
    program_result program = run_program(CSV2VEC_PATH, call);
    SCOPED_TRACE(name + " " + testing::PrintToString(c.args));
    try {
      csv_conversion converted = convert_csv(text, c.options, name.c_str());
      EXPECT_EQ(program.status, 0) << program.err;
      EXPECT_EQ(converted.vector_file, program.out);
      std::string warnings;
      for (const std::string& w : converted.warnings) warnings += "Warning csv2vec: " + w + "\n";
      EXPECT_EQ(warnings, program.err);
    } catch (const error_report& report) {
      EXPECT_EQ(program.status, 1);
      EXPECT_EQ(program.err, "\nError csv2vec: " + report.message + "\n\n");
      EXPECT_EQ(report.status, 1);
    }
  }
}

}  // namespace

// A thread's setting takes the place of VECTOR_TOOLS_THREADS for its calls, and the result is
// the same on any number of threads.
TEST(Library, ThreadsScopeTakesThePlaceOfTheVariable) {
  std::vector<float> storage;
  vector_tools::vector_values vectors;
  vectors.count = 1200;
  vectors.length = 3;
  for (int i = 0; i < vectors.count; ++i) {
    for (int k = 0; k < vectors.length; ++k)
      storage.push_back(static_cast<float>((i * 7 + k * 3) % 11));
    vectors.labels.push_back("v" + std::to_string(i));
  }
  vectors.values = storage.data();
  setenv("VECTOR_TOOLS_THREADS", "none", 1);
  EXPECT_THROW(vector_tools::cluster_values(vectors), vector_tools::error_report);
  std::vector<std::vector<vector_tools::linkage_row>> merges;
  for (int threads : {1, 2, 4}) {
    vector_tools::threads_scope scope(threads);
    merges.push_back(vector_tools::cluster_values(vectors).merges);
  }
  unsetenv("VECTOR_TOOLS_THREADS");
  for (size_t i = 1; i < merges.size(); ++i) {
    ASSERT_EQ(merges[i].size(), merges[0].size());
    for (size_t m = 0; m < merges[0].size(); ++m) {
      EXPECT_EQ(merges[i][m].first, merges[0][m].first);
      EXPECT_EQ(merges[i][m].second, merges[0][m].second);
      EXPECT_EQ(merges[i][m].distance, merges[0][m].distance);
    }
  }
}

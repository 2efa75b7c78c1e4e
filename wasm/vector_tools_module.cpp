// The web page's module: the library's calls for JavaScript, through embind. Texts come in and
// go out as bytes (Uint8Array), so that every file is the programs' bytes whatever its encoding.
// A call that fails returns {error: message} with the report's message as the programs write it
// after "Error NAME: "; no exception crosses into JavaScript.
//   train(bytes, options, hooks)   mapgen's training of a vector file, as mapgen -q -i name with
//                                  MAPGEN_SEED=seed: options {name, seed, epochs, size, start},
//                                  hooks {progress(epoch, size, rate), map(codebook, size,
//                                  length)}; returns the six files, the seed, the exit status,
//                                  the pictures and mapreport's page
//   csv2vec(bytes, options)        csv2vec's conversion: options {name, delimiter, header,
//                                  columns, label, scaling, drop}; returns the vector file and
//                                  the warnings
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

#include "library/vector_tools.h"

using emscripten::val;
using namespace vector_tools;

namespace {

val bytes_of(const std::string& text) {
  val view = val(emscripten::typed_memory_view(text.size(), text.data()));
  return val::global("Uint8Array").new_(view);
}

std::string text_option(const val& options, const char* key, const char* otherwise) {
  val value = options[key];
  return value.isUndefined() || value.isNull() ? otherwise : value.as<std::string>();
}

int number_option(const val& options, const char* key, int otherwise) {
  val value = options[key];
  return value.isUndefined() || value.isNull() ? otherwise : value.as<int>();
}

// The text as the file `name` of the module's memory file system, where the library reads it,
// so that its reports name the file as the programs name their -i file.
void put_file(const std::string& name, const std::string& bytes) {
  FILE* file = fopen(name.c_str(), "wb");
  bool written = file && fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (file && fclose(file) != 0) written = false;
  if (!written) {
    throw std::runtime_error("File \"" + name + "\" cannot be written: " + strerror(errno));
  }
}

val failure(const std::exception& error) {
  val result = val::object();
  result.set("error", std::string(error.what()));
  return result;
}

struct training_hooks {
  val progress, map;
  int length;
};

void on_progress(void* context, int epoch, int size, float rate) {
  training_hooks& hooks = *static_cast<training_hooks*>(context);
  if (!hooks.progress.isUndefined()) hooks.progress(epoch, size, rate);
}

void on_epoch_map(void* context, const float* codebook, int size) {
  training_hooks& hooks = *static_cast<training_hooks*>(context);
  size_t count = static_cast<size_t>(size) * size * hooks.length;
  hooks.map(val(emscripten::typed_memory_view(count, codebook)), size, hooks.length);
}

// A picture, or the report that says why there is none (too many vectors for the screen).
val picture(const std::function<std::string()>& draw) {
  val result = val::object();
  try {
    result.set("bytes", bytes_of(draw()));
  } catch (const error_report& report) {
    result.set("error", report.message);
  }
  return result;
}

val train(const std::string& bytes, val options, val hooks) {
  try {
    std::string name = text_option(options, "name", "input.vec");
    put_file(name, bytes);
    vector_values vectors = read_vector_values(name.c_str());
    report_request report{name, value_names_of(name.c_str())};
    std::remove(name.c_str());
    training_settings settings;
    settings.epochs = number_option(options, "epochs", 100);
    settings.final_size = number_option(options, "size", 0);
    settings.initial_size = number_option(options, "start", 0);
    if (!options["seed"].isUndefined()) settings.seed = options["seed"].as<int>();
    settings.input_name = name.c_str();
    training_hooks hook{hooks["progress"], hooks["map"], vectors.length};
    settings.progress = on_progress;
    if (!hook.map.isUndefined()) settings.epoch_map = on_epoch_map;
    settings.progress_context = &hook;
    trained_map map = train_map(vectors, settings);
    mapgen_files files = format_files(map, name.c_str());
    val result = val::object();
    const std::pair<const char*, const std::string*> six[] = {
        {"log", &files.log}, {"map", &files.map}, {"dif", &files.dif},
        {"ps", &files.ps},   {"spn", &files.spn}, {"top", &files.top}};
    for (const auto& [key, text] : six) result.set(key, bytes_of(*text));
    result.set("seed", map.seed);
    result.set("status", map.status);
    result.set("size", map.size);
    result.set("length", map.length);
    picture_request svg;
    val pictures = val::object();
    pictures.set("mapview", picture([&] { return trained_map_picture(map, svg); }));
    pictures.set("clusterview", picture([&] { return clusterview_picture(vectors, svg); }));
    pictures.set("vecview", picture([&] { return vecview_picture(vectors, value_scale{}, svg); }));
    pictures.set("vecps",
                 picture([&] { return vecps_page(vectors, value_scale{}, false, name.c_str()); }));
    result.set("pictures", pictures);
    result.set("report", picture([&] { return map_report_page(map, vectors, report); }));
    return result;
  } catch (const std::exception& error) {
    return failure(error);
  }
}

val csv2vec(const std::string& bytes, val options) {
  try {
    csv_options settings;
    std::string delimiter = text_option(options, "delimiter", "");
    settings.delimiter = delimiter == "tab" ? '\t' : delimiter.empty() ? 0 : delimiter[0];
    std::string header = text_option(options, "header", "detect");
    settings.header = header == "present"  ? csv_header::present
                      : header == "absent" ? csv_header::absent
                                           : csv_header::detect;
    settings.columns = text_option(options, "columns", "");
    settings.label = text_option(options, "label", "");
    std::string scaling = text_option(options, "scaling", "none");
    settings.scaling = scaling == "range" ? csv_scaling::range
                       : scaling == "z"   ? csv_scaling::z
                                          : csv_scaling::none;
    settings.drop = options["drop"].isTrue();
    std::string name = text_option(options, "name", "input.csv");
    csv_conversion converted = convert_csv(bytes, settings, name.c_str());
    val result = val::object();
    result.set("vectorFile", bytes_of(converted.vector_file));
    val warnings = val::array();
    for (const std::string& warning : converted.warnings) warnings.call<void>("push", warning);
    result.set("warnings", warnings);
    return result;
  } catch (const std::exception& error) {
    return failure(error);
  }
}

}  // namespace

EMSCRIPTEN_BINDINGS(vector_tools) {
  emscripten::function("train", &train);
  emscripten::function("csv2vec", &csv2vec);
}

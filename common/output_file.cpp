#include "common/output_file.h"

#include "common/diagnostics.h"

FILE* create_output_file(const char* name) {
  FILE* stream = fopen(name, "w");
  if (!stream) error_exit("Bestand \"%s\" kan niet geopend worden", name);
  return stream;
}

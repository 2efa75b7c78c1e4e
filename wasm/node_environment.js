// The programs under node see the environment of the process (MAPGEN_SEED, BGI_SVG ...), as
// the native programs do.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (var name in process.env) ENV[name] = process.env[name];
});

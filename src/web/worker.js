// The converter's thread. The page makes this worker from a blob: URL of
// one text: this file (with the module's WebAssembly in it, below), then
// fflate, then the module's script (which reads the `Module` below), so the
// page's own thread only draws and answers.
//
// A request is {id, name, args, wantsProgress}: `name` is one of the
// module's functions (page_api.cc) or of `kOwnCalls`, called with `args`
// and, with `wantsProgress`, a last argument that posts {id, progress:
// [values]} each time it is called. The answer is {id, result} or {id,
// error}. Besides, the worker posts {ready: true} once the module runs and
// {aborted: what} when it stops for good.
'use strict';

// The module's WebAssembly, gzip-compressed as base64 (put here as the
// page is assembled): a third of its plain base64.
const kPackedWasm = '@MODULE_WASM@';

// The WebAssembly's bytes: inflated by the browser's own gzip, in steps
// that leave the worker free between them.
async function moduleWasm() {
  const packed = atob(kPackedWasm);
  const bytes = new Uint8Array(packed.length);
  for (let i = 0; i < packed.length; ++i) bytes[i] = packed.charCodeAt(i);
  const inflated = new Response(bytes).body.pipeThrough(new DecompressionStream('gzip'));
  return new Response(inflated).arrayBuffer();
}

var Module = {
  // The module's script asks for its WebAssembly here instead of fetching
  // it; a failure stops the module as its own would.
  instantiateWasm(imports, receiveInstance) {
    moduleWasm()
      .then((bytes) => WebAssembly.instantiate(bytes, imports))
      .then(({ instance, module }) => receiveInstance(instance, module))
      .catch((error) => postMessage({ aborted: String(error) }));
    return {};
  },
  onRuntimeInitialized() {
    postMessage({ ready: true });
  },
  onAbort(what) {
    postMessage({ aborted: String(what) });
  },
};

// DOS times, as zip keeps them, start in 1980; fflate refuses what it
// cannot write, up to 2099.
const kFirstZipYear = 1980;
const kLastZipYear = 2099;
// Made on Unix, a regular file, rw-r--r--: unzip reads a name flagged as
// UTF-8 as UTF-8 only from an entry made on a system other than DOS.
const kMadeOnUnix = 3;
const kRegularFileAttributes = 0o100644 << 16;

// A Date whose local parts are `parts` [year, month 1-12, day, hours,
// minutes, seconds]: fflate writes an entry's DOS time with the local
// getters, so the same parts give the same bytes in every zone. A time the
// browser's zone skips (a summer-time gap) stands as noon of that day, and
// a year outside zip's as the nearest day it has.
function zipDate(parts) {
  let [year, month, day, hours, minutes, seconds] = parts;
  if (year < kFirstZipYear) [year, month, day, hours, minutes, seconds] = [kFirstZipYear, 1, 1, 0, 0, 0];
  if (year > kLastZipYear) [year, month, day, hours, minutes, seconds] = [kLastZipYear, 12, 31, 23, 59, 58];
  const date = new Date(year, month - 1, day, hours, minutes, seconds);
  if (date.getHours() === hours && date.getMinutes() === minutes) return date;
  return new Date(year, month - 1, day, 12, 0, 0);
}

// How often the zip's making reports how far it is: often enough for a
// moving bar, seldom enough that the page's thread is not kept busy.
const kFilesPerProgress = 64;

const kOwnCalls = {
  // A zip of the files `wanted` [{name: an exercise file opened by
  // openExercises, format: as exerciseFile takes it, time: local parts as
  // zipDate takes them}], each made by the module's exerciseFile (those it
  // makes none of left out) and deflated, in their order.
  // `onProgress(filesMade, fileCount)` as they are made, and once with
  // both the count as the zipping starts. The files' names must be unique.
  // One zipSync call: fflate's streaming zip, which could report each
  // file, takes twice as long.
  zipExercises(wanted, onProgress) {
    const entries = {};
    onProgress(0, wanted.length);
    wanted.forEach(({ name, format, time }, index) => {
      const file = Module.exerciseFile(name, format);
      if (file) {
        entries[file.name] = [file.bytes, {
          level: 6, mtime: zipDate(time), os: kMadeOnUnix, attrs: kRegularFileAttributes,
        }];
      }
      if ((index + 1) % kFilesPerProgress === 0 && index + 1 < wanted.length) {
        onProgress(index + 1, wanted.length);
      }
    });
    onProgress(wanted.length, wanted.length);
    return fflate.zipSync(entries);
  },
};

// The buffers of every byte array in `value`, handed over rather than
// copied: the worker keeps nothing it answered with.
function buffersIn(value, found = new Set()) {
  if (value instanceof Uint8Array) {
    found.add(value.buffer);
  } else if (Array.isArray(value)) {
    for (const item of value) buffersIn(item, found);
  } else if (value && typeof value === 'object') {
    for (const item of Object.values(value)) buffersIn(item, found);
  }
  return found;
}

self.onmessage = (event) => {
  const { id, name, args, wantsProgress } = event.data;
  const callArgs = wantsProgress
      ? [...args, (...values) => postMessage({ id, progress: values })] : args;
  try {
    const call = kOwnCalls[name] || Module[name];
    const result = call(...callArgs);
    postMessage({ id, result }, [...buffersIn(result)]);
  } catch (error) {
    // A trap leaves the module's state unknown (its working folder, its
    // memory): it is of no more use, as after an abort.
    if (error instanceof WebAssembly.RuntimeError) {
      postMessage({ aborted: String(error) });
      return;
    }
    // A C++ exception that left the module (a number, or with
    // -fwasm-exceptions a WebAssembly.Exception): nothing to show of it.
    const fromInside = typeof error === 'number' ||
        (typeof WebAssembly.Exception === 'function' && error instanceof WebAssembly.Exception);
    postMessage({ id, error: fromInside ? 'an error inside the converter' : String(error) });
  }
};

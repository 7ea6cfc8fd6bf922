// The page: the form, the table, the chart and the downloads. Every file,
// summary and message comes from the module (src/web/page_api.cc), which
// runs the programs' own code in the page's worker (worker.js); nothing
// here reads or writes the formats. A file is made when it is first asked
// for (a download, the chart, the zip) and kept.

// A dump is a few hundred kilobytes; far larger files are surely not one
// and would only fill the page's memory.
const kMaxInputBytes = 64 * 1024 * 1024;
const kZipName = 'exercise-files.zip';
// How long one task may build rows: short enough that the page stays
// responsive while a long table is built, also on a slow phone, where the
// same time holds fewer rows.
const kMillisecondsPerPart = 12;

const $ = (id) => document.getElementById(id);
const ui = {
  form: $('form'), drop: $('drop'), files: $('files'),
  year: $('year'), rest: $('rest'), zone: $('zone'), zoneHint: $('zone-hint'), sport: $('sport'), convert: $('convert'),
  status: $('status'), progressLine: $('progress-line'), progress: $('progress'),
  progressText: $('progress-text'), messages: $('messages'), messageList: $('message-list'),
  result: $('result'), rows: document.querySelector('#exercises tbody'),
  downloadAll: $('download-all'), chart: $('chart'), chartImage: $('chart-image'),
  chartCaption: $('chart-caption'), pageNote: $('page-note'),
  zipFormats: $('zip-formats'), resultTitle: $('result-title'), chartNews: $('chart-news'),
};

// The shown result: its exercises and the blob: URLs made for it, revoked
// when the next result replaces it.
let shown = { exercises: [], urls: [], chartIndex: -1 };
let converterReady = false;
// What trellin-export writes, from the module's table once it started: the
// format names in the order a row and the zip offer them (the files for
// training software first, then the extras; the chart is the "svg" file),
// and the media type of every download by its format name, "hrm" and "zip".
let formatNames = [];
let mediaTypes = {};

function setStatus(text, isProblem) {
  ui.status.textContent = text;
  ui.status.classList.toggle('problem', Boolean(isProblem));
}

// A failure of the page itself (the module could not start, or stopped):
// said on the page, never left to a blank screen.
function showFailure(text) {
  converterReady = false;
  ui.convert.disabled = true;
  setStatus(text, true);
}

// --- The converter, in its worker -----------------------------------------

// The module in a worker made from the page's inert worker script, one
// message per call: call(name, args, onProgress) resolves to what the
// module's function `name` (or the worker's own, see worker.js) gives.
class Converter {
  constructor(onReady, onFailure) {
    const text = $('worker-script').textContent;
    const url = URL.createObjectURL(new Blob([text], { type: 'text/javascript' }));
    this.pending = new Map();
    this.nextId = 1;
    this.started = false;
    this.onFailure = onFailure;
    this.worker = new Worker(url);
    this.worker.onmessage = (event) => {
      const message = event.data;
      if (message.ready) {
        URL.revokeObjectURL(url);
        this.started = true;
        onReady();
      } else if (message.aborted !== undefined) {
        this.fail('The converter stopped (' + message.aborted + '). It needs a current browser; ' +
                  'reload the page to start again.');
      } else {
        this.answer(message);
      }
    };
    this.worker.onerror = (event) => {
      event.preventDefault();
      const what = event.message || 'its worker failed';
      this.fail(this.started ? 'The converter stopped (' + what + '). Reload the page to start again.'
                             : 'The converter could not start: ' + what + '.');
    };
  }

  call(name, args, onProgress) {
    // A stopped worker answers nothing: a call then would wait for ever.
    if (this.failure) return Promise.reject(new ConverterProblem(this.failure));
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, onProgress });
      this.worker.postMessage({ id, name, args, wantsProgress: Boolean(onProgress) });
    });
  }

  answer(message) {
    const call = this.pending.get(message.id);
    if (!call) return;
    if (message.progress) {
      call.onProgress(...message.progress);
      return;
    }
    this.pending.delete(message.id);
    if (message.error !== undefined) call.reject(new ConverterProblem(message.error));
    else call.resolve(message.result);
  }

  // The worker is of no more use: every call waiting fails, and the page says why.
  fail(text) {
    this.failure = text;
    this.worker.terminate();
    for (const call of this.pending.values()) call.reject(new ConverterProblem(text));
    this.pending.clear();
    this.onFailure(text);
  }
}

// What the converter's worker answered instead of a result.
class ConverterProblem extends Error {}

async function onConverterReady() {
  try {
    fillZoneList(await converter.call('zoneChoices', []));
    fillSportList(await converter.call('sports', []));
    useFormats(await converter.call('formats', []), await converter.call('mediaTypes', []));
    converterReady = true;
    ui.convert.disabled = false;
    setStatus('Choose a dump, the year of its first exercise, and press Convert.');
  } catch (error) {
    showFailure('The converter could not start: ' + error.message);
  }
}

window.addEventListener('error', (event) => {
  showFailure('Something went wrong in the page: ' + event.message + '. Reload it to start again.');
});
window.addEventListener('unhandledrejection', (event) => {
  showFailure('Something went wrong in the page: ' + event.reason + '. Reload it to start again.');
});

// --- The time zone list --------------------------------------------------

function addOptions(label, values, makeOption) {
  const group = document.createElement('optgroup');
  group.label = label;
  for (const value of values) group.append(makeOption(value));
  ui.zone.append(group);
}

function fillZoneList(choices) {
  const names = choices.zones;
  addOptions('Time zones', names, (name) => new Option(name, 'zone:' + name));
  addOptions('Fixed offsets (no summer time)', choices.offsets,
             (offset) => new Option('UTC' + offset, 'offset:' + offset));
  let browserZone = '';
  try {
    browserZone = Intl.DateTimeFormat().resolvedOptions().timeZone || '';
  } catch (error) {
    browserZone = '';
  }
  if (browserZone && names.includes(browserZone)) {
    ui.zone.value = 'zone:' + browserZone;
    return;
  }
  ui.zone.value = 'zone:UTC';
  ui.zoneHint.textContent = browserZone
      ? 'This browser\'s time zone, ' + browserZone + ', is not in the list, so UTC is chosen: ' +
        'choose the zone the monitor\'s clock was set to.'
      : 'This browser does not say its time zone, so UTC is chosen: ' +
        'choose the zone the monitor\'s clock was set to.';
  ui.zoneHint.classList.add('note');
}

// The export's --sport values, the export's default chosen.
function fillSportList(sports) {
  for (const sport of sports) {
    ui.sport.append(new Option(sport.label, sport.value, sport.byDefault, sport.byDefault));
  }
}

// A checkbox per format for the zip, the export's default checked.
function useFormats(formats, otherMediaTypes) {
  const ordered = formats.filter((format) => format.use === 'training software')
      .concat(formats.filter((format) => format.use !== 'training software'));
  formatNames = ordered.map((format) => format.name);
  mediaTypes = { ...otherMediaTypes };
  for (const format of ordered) {
    mediaTypes[format.name] = format.mediaType;
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.id = 'with-' + format.name;
    box.value = format.name;
    box.checked = format.byDefault;
    const label = document.createElement('label');
    label.append(box, ' ' + format.label);
    ui.zipFormats.append(label, '\n');
  }
}

// The export's options for the chosen zone, as its command line has them.
function zoneArguments() {
  const [kind, value] = ui.zone.value.split(/:(.*)/s);
  return kind === 'offset' ? ['--utc-offset', value] : ['--time-zone', value];
}

// --- The form --------------------------------------------------------------

// A whole number from min to max as typed in `input`, or null, with the
// field marked and `problem` said when it is not.
function readNumber(input, min, max, problem, problems) {
  const text = input.value.trim();
  const value = /^\d+$/.test(text) ? Number(text) : NaN;
  const fine = value >= min && value <= max;
  markField(input, fine ? null : problem);
  if (!fine) problems.push(problem);
  return fine ? value : null;
}

// `input` refused with `problem` under it (in INPUT_ID-error, which its
// aria-describedby names), or fine with null.
function markField(input, problem) {
  const error = $(input.id + '-error');
  input.setAttribute('aria-invalid', String(problem !== null));
  error.textContent = problem || '';
  error.hidden = problem === null;
}

// Once Convert ended, focus goes to what came of it: the first refused
// field, the result's heading, or the status that says why there is none.
function focusOutcome() {
  const refused = ui.form.querySelector('[aria-invalid=true]');
  (refused || (ui.result.hidden ? ui.status : ui.resultTitle)).focus();
}

// A working button stays focusable: a disabled one drops focus to the body.
function setWorking(button, working) {
  button.setAttribute('aria-disabled', String(working));
}

function isWorking(button) {
  return button.getAttribute('aria-disabled') === 'true';
}

function isExerciseFile(file) {
  return /\.hrm$/i.test(file.name);
}

// What the chosen files ask for: {dump} or {exerciseFiles}; null, with the
// reason added to `problems`, when they make no sense together.
function readChoice(files, problems) {
  if (files.length === 0) {
    problems.push('Choose a dump or exercise files first.');
    return null;
  }
  for (const file of files) {
    if (file.size > kMaxInputBytes) {
      problems.push(file.name + ' is ' + Math.round(file.size / 1048576) +
                    ' MB, far more than a dump or an exercise file holds.');
      return null;
    }
  }
  if (files.every(isExerciseFile)) return { exerciseFiles: files };
  if (files.length === 1) return { dump: files[0] };
  problems.push('Choose one dump, or only exercise files (.hrm): not several files of other kinds.');
  return null;
}

// A problem with the user's input, said as it is, with nothing to reload.
class InputProblem extends Error {}

async function bytesOf(file) {
  try {
    return new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    throw new InputProblem(file.name + ' cannot be read (' + error.message +
                           '); a folder cannot be converted, only the files in it.');
  }
}

// Lets the page's thread draw and answer between two parts of a long job.
function nextTask() {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = resolve;
    channel.port2.postMessage(null);
  });
}

// Calls fn(item, index) for each of `items`, letting the page draw and
// answer between parts of about kMillisecondsPerPart.
async function eachInParts(items, fn) {
  let partStart = performance.now();
  for (let index = 0; index < items.length; ++index) {
    fn(items[index], index);
    if (performance.now() - partStart > kMillisecondsPerPart) {
      await nextTask();
      partStart = performance.now();
    }
  }
}

// How far a job is: `text` beside a bar at `done` of `count`, a moving bar
// while the count is not known; hidden by showProgress(null).
function showProgress(text, done, count) {
  ui.progressLine.hidden = text === null;
  if (text === null) return;
  ui.progressText.textContent = text;
  if (count > 0) {
    ui.progress.max = count;
    ui.progress.value = done;
  } else {
    ui.progress.removeAttribute('value');
  }
}

// True once the result or the refusal is on show; false when ignored.
async function onConvert(event) {
  event.preventDefault();
  if (!converterReady || isWorking(ui.convert)) return false;
  const problems = [];
  const files = Array.from(ui.files.files);
  const choice = readChoice(files, problems);
  markField(ui.files, choice ? null : problems[0]);
  let year = null;
  let rest = null;
  if (!choice || choice.dump) {
    year = readNumber(ui.year, 1980, 2079, 'Give the year of the first exercise: 1980 to 2079.',
                      problems);
    rest = readNumber(ui.rest, 0, 250, 'Give the resting heart rate: 0 to 250.', problems);
  }
  if (problems.length > 0) {
    clearResult();
    setStatus(problems.join(' '), true);
    return true;
  }
  setWorking(ui.convert, true);
  // Only the result is busy, so that the status is announced.
  ui.result.setAttribute('aria-busy', 'true');
  setStatus(choice.dump ? 'Converting ' + choice.dump.name + '…' : 'Reading the exercise files…');
  try {
    const started = performance.now();
    const result = choice.dump ? await convertDump(choice.dump, year, rest)
                               : await readExerciseFiles(choice.exerciseFiles);
    await showResult(result);
    const seconds = ((performance.now() - started) / 1000).toFixed(1);
    const count = result.exercises.length;
    const exercisesText = count === 1 ? '1 exercise' : count + ' exercises';
    const messageCount = result.problems.length +
        result.exercises.reduce((sum, exercise) => sum + exercise.problems.length, 0);
    const messagesText = messageCount === 0 ? ''
        : messageCount === 1 ? ', 1 message' : ', ' + messageCount + ' messages';
    setStatus(count > 0 ? exercisesText + messagesText + ' (' + seconds + ' s).'
              : messageCount > 0 ? 'No exercises: see the messages.'
              : 'No exercises: the dump holds none.',
              count === 0);
    return true;
  } finally {
    showProgress(null);
    ui.result.removeAttribute('aria-busy');
    setWorking(ui.convert, false);
  }
}

// --- Running the programs' code -------------------------------------------

async function convertDump(file, year, rest) {
  const bytes = await bytesOf(file);
  showProgress('Converting…', 0, 0);
  const converted = await converter.call('convertDump', [file.name, bytes, year % 100, rest],
      (done, count) => showProgress('Converting: exercise ' + done + ' of ' + count, done, count));
  const result = await checkAll(converted.files, converted.problems);
  result.speaksOfConfigFile = converted.speaksOfConfigFile;
  if (converted.dumpName !== file.name) {
    result.note = 'The messages call ' + file.name + ' ' + converted.dumpName +
                  ': its name does not fit in config.ini, which holds at most 48 bytes.';
  }
  return result;
}

async function readExerciseFiles(files) {
  const inputs = [];
  const problems = [];
  for (const file of files) {
    const twin = inputs.find((input) => outputStem(input.name) === outputStem(file.name));
    if (twin && twin.name === file.name) {
      problems.push({ text: file.name + ' is chosen twice; the first one is used.' });
      continue;
    }
    if (twin) {
      problems.push({ text: file.name + ' would give the same file names as ' + twin.name +
                            '; the first one is used.' });
      continue;
    }
    inputs.push({ name: file.name, bytes: await bytesOf(file) });
    showProgress('Reading: exercise file ' + inputs.length + ' of ' + files.length,
                 inputs.length, files.length);
  }
  return checkAll(inputs, problems);
}

// What the outputs of an exercise file are named after, as trellin-export
// names them (a final .hrm of any case dropped), in lower case: names that
// differ only in case are one name in a zip opened on most computers.
function outputStem(name) {
  return name.replace(/\.hrm$/i, '').toLowerCase();
}

// The subjects whose problems stand in the row of the exercise file they
// name (problem.h's names); all others, and those naming a file without a
// row, stand above the table.
const kRowSubjects = ['record', 'exercise-file'];

function isAbout(problem, exerciseName) {
  return kRowSubjects.includes(problem.subject) && problem.fileName === exerciseName;
}

// Every exercise file with the table's summary, in time order, each with
// the problems of `problems` about it and `checked`: the promise of its
// check, which fills in `formats` (those it can be written in) and adds the
// problems their exports have with it (one that several formats had, once).
// `problems` are the module's {subject, fileName, kind, text} and the page's
// own {text}; those about no exercise file stay the result's. The checks are
// asked for all at once and come back in the table's order, so its first
// rows can be shown before the last are checked; the first exercise's chart
// is asked for right after its check.
async function checkAll(inputs, problems) {
  const exportOptions = ['--sport', ui.sport.value, ...zoneArguments()];
  const exercises = inputs.map((input) => ({
    name: input.name, bytes: input.bytes, exportOptions, formats: [],
    problems: problems.filter((problem) => isAbout(problem, input.name)),
    files: { hrm: { name: input.name, bytes: input.bytes } }, making: {},
  }));
  const aboveTheTable = problems.filter(
      (problem) => !exercises.some((exercise) => isAbout(problem, exercise.name)));
  // Each call copies its file into the worker: asked for in parts.
  const summaries = [];
  await eachInParts(exercises, (exercise) => {
    summaries.push(converter.call('summarizeExercise', [exercise.bytes]));
  });
  (await Promise.all(summaries)).forEach((summary, index) => { exercises[index].summary = summary; });
  // In time order (names sort 2000 before 1999); files that cannot be read
  // last, by name.
  const key = (exercise) => exercise.summary.problem === undefined
      ? '0 ' + exercise.summary.date.padStart(10, '0') + ' ' +
        exercise.summary.start.padStart(8, '0') + ' ' + exercise.name
      : '1 ' + exercise.name;
  exercises.sort((a, b) => (key(a) < key(b) ? -1 : key(a) > key(b) ? 1 : 0));
  let checkedCount = 0;
  await eachInParts(exercises, (exercise, index) => {
    exercise.checked = converter.call('checkExercise',
                                      [exercise.name, exercise.bytes, formatNames, exportOptions])
        .then((check) => {
          exercise.formats = check.formats;
          for (const problem of check.problems) {
            if (!exercise.problems.some((known) => known.text === problem.text)) {
              exercise.problems.push(problem);
            }
          }
          exercise.speaksOfConfigFile = check.speaksOfConfigFile;
          exercise.checkDone = true;
          checkedCount += 1;
          showProgress('Checking: exercise ' + checkedCount + ' of ' + exercises.length,
                       checkedCount, exercises.length);
        });
    if (index === 0) fileOf(exercise, 'svg');
  });
  return { exercises, problems: aboveTheTable };
}

// The exercise's file in `format` ({name, bytes}, or null when the export
// makes none), made in the worker when first asked for and kept.
function fileOf(exercise, format) {
  if (!exercise.making[format]) {
    exercise.making[format] = exercise.files[format]
        ? Promise.resolve(exercise.files[format])
        : converter.call('exportExercise', [exercise.name, exercise.bytes,
                                            ['--format', format, ...exercise.exportOptions]])
            .then((run) => {
              exercise.files[format] = run.files[0] || null;
              return exercise.files[format];
            }, (error) => {
              // Not kept: the next ask tries again.
              delete exercise.making[format];
              throw error;
            });
  }
  return exercise.making[format];
}

// --- Showing the result ---------------------------------------------------

function urlFor(bytes, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  shown.urls.push(url);
  return url;
}

// The file's blob: URL is made when the link is first followed (its click
// comes before the browser reads the href), not for every file at once; a
// file not made yet is made first, and the link then followed again.
function downloadLink(exercise, format) {
  const link = document.createElement('a');
  link.href = '#';
  link.textContent = format.toUpperCase();
  link.title = 'Download the ' + link.textContent + ' file of ' + exercise.name;
  const follow = (file) => {
    link.download = file.name;
    link.href = urlFor(file.bytes, mediaTypes[format]);
  };
  link.addEventListener('click', (event) => {
    if (link.getAttribute('href') !== '#') return;
    const file = exercise.files[format];
    if (file) {
      follow(file);
      return;
    }
    event.preventDefault();
    fileOf(exercise, format).then((made) => {
      if (!made || !shown.exercises.includes(exercise)) return;
      follow(made);
      link.click();
    }, (error) => setStatus(link.title + ' could not be made: ' + error.message, true));
  });
  return link;
}

function cell(row, label, content) {
  const td = row.insertCell();
  td.setAttribute('role', 'cell');
  td.dataset.label = label;
  if (content instanceof Node) td.append(content); else td.textContent = content;
  return td;
}

// The problems' words, each item marked with its kind when the module gave
// one.
function problemList(problems) {
  const list = document.createElement('ul');
  for (const problem of problems) {
    const item = document.createElement('li');
    item.textContent = problem.text;
    if (problem.kind) item.dataset.kind = problem.kind;
    list.append(item);
  }
  return list;
}

function addRow(exercise, index) {
  const row = ui.rows.insertRow();
  row.setAttribute('role', 'row');
  row.dataset.index = String(index);
  const summary = exercise.summary;
  const readable = summary.problem === undefined;
  const nameCell = document.createElement('th');
  nameCell.scope = 'row';
  nameCell.setAttribute('role', 'rowheader');
  nameCell.dataset.label = 'File';
  if (exercise.formats.includes('svg')) {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'show-chart';
    button.textContent = exercise.name;
    button.title = 'Show the chart of ' + exercise.name;
    button.addEventListener('click', () => {
      showChart(index).then(() => {
        const news = shown.chartIndex === index && !ui.chart.hidden;
        if (news) ui.chartNews.textContent = 'Showing the chart of ' + exercise.name + '.';
      });
      // The chart stands above the table, perhaps far above this row.
      ui.chart.scrollIntoView({ block: 'nearest' });
    });
    nameCell.append(button);
  } else {
    nameCell.textContent = exercise.name;
  }
  row.append(nameCell);
  const none = '–';
  cell(row, 'Date', readable ? summary.date : none);
  cell(row, 'Start', readable ? summary.start : none);
  cell(row, 'Duration', readable ? summary.duration : none);
  cell(row, 'Laps', readable ? String(summary.laps) : none);
  cell(row, 'Samples', readable ? String(summary.samples) : none);
  cell(row, 'Average HR', readable && summary.averageHeartRate ? String(summary.averageHeartRate) : none);
  cell(row, 'Highest HR', readable && summary.maxHeartRate ? String(summary.maxHeartRate) : none);
  const links = document.createElement('span');
  links.className = 'links';
  links.append(downloadLink(exercise, 'hrm'));
  for (const format of exercise.formats) links.append(downloadLink(exercise, format));
  cell(row, 'Download', links);
  const messages = cell(row, 'Messages', exercise.problems.length ? problemList(exercise.problems) : '');
  if (exercise.problems.length === 0) messages.classList.add('empty');
}

// A data: URL: the picture is in the page itself, so showing it asks for
// nothing, not even a blob: URL the browser would count as a request.
function dataUrl(bytes, type) {
  let text = '';
  for (let at = 0; at < bytes.length; at += 0x8000) {
    text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
  }
  return 'data:' + type + ';base64,' + btoa(text);
}

// The chart of the exercise at `index`, once made; the row chosen at once.
async function showChart(index) {
  const exercise = shown.exercises[index];
  const drawable = Boolean(exercise) && exercise.formats.includes('svg');
  shown.chartIndex = index;
  for (const row of ui.rows.rows) {
    // Marked by more than colour: aria-current, and a bar in page.css.
    const chosen = drawable && row.dataset.index === String(index);
    row.classList.toggle('chosen', chosen);
    row.setAttribute('aria-current', String(chosen));
  }
  const svg = drawable ? await fileOf(exercise, 'svg') : null;
  // A later choice, or a later result, has the say.
  if (shown.exercises[index] !== exercise || shown.chartIndex !== index) return;
  if (!svg) {
    ui.chart.hidden = true;
    return;
  }
  ui.chartImage.src = dataUrl(svg.bytes, mediaTypes.svg);
  ui.chartImage.alt = 'Heart rate over time in ' + exercise.name;
  ui.chartCaption.textContent = exercise.name;
  ui.chart.hidden = false;
}

// Nothing of an earlier Convert stays on show (or downloadable) once a
// later one failed.
function clearResult() {
  replaceShown({ exercises: [], problems: [] });
  ui.result.hidden = true;
}

function replaceShown(result) {
  for (const url of shown.urls) URL.revokeObjectURL(url);
  shown = { exercises: result.exercises, urls: [], chartIndex: -1 };
  ui.messageList.replaceChildren(...problemList(result.problems).children);
  ui.messages.hidden = result.problems.length === 0;
  ui.rows.replaceChildren();
  ui.chart.hidden = true;
  ui.chartNews.textContent = '';
  ui.pageNote.hidden = true;
}

// The result's rows, a part at a time as their checks arrive (each part
// one task of at most about kMillisecondsPerPart), with the first
// exercise's chart; resolves once the table is complete.
async function showResult(result) {
  replaceShown(result);
  ui.result.hidden = result.exercises.length === 0;
  let partStart = performance.now();
  for (let index = 0; index < result.exercises.length; ++index) {
    const exercise = result.exercises[index];
    if (!exercise.checkDone) {
      await exercise.checked;
      partStart = performance.now();
    }
    addRow(exercise, index);
    if (index === 0) await showChart(0);
    if (performance.now() - partStart > kMillisecondsPerPart) {
      await nextTask();
      partStart = performance.now();
    }
  }
  const speaksOfConfigFile = result.speaksOfConfigFile ||
      result.exercises.some((exercise) => exercise.speaksOfConfigFile);
  const notes = [];
  if (speaksOfConfigFile) {
    notes.push('The messages are the console programs\' own words: where they speak of ' +
               'config.ini, they mean this form.');
  }
  if (result.note) notes.push(result.note);
  ui.pageNote.textContent = notes.join(' ');
  ui.pageNote.hidden = notes.length === 0;
}

// --- Downloads ------------------------------------------------------------

function offerDownload(name, bytes, type) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  // The download has its own copy once it started.
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// When an exercise's files were made, as zip keeps times: the local date
// parts of its start by the monitor's clock, the same in every browser's
// zone; a file that cannot be read, zip's first day.
function zipTime(exercise) {
  const summary = exercise.summary;
  if (summary.problem !== undefined) return [1980, 1, 1, 0, 0, 0];
  return [...summary.date.split('-'), ...summary.start.split(':')].map(Number);
}

// The zip of every exercise file and of its files in the chosen formats,
// those not made yet made first; both steps show how far they are.
async function onDownloadAll() {
  const exercises = shown.exercises;
  const chosen = formatNames.filter((format) => {
    const box = $('with-' + format);
    return box && box.checked;
  });
  const wanted = [];
  for (const exercise of exercises) {
    wanted.push({ exercise, format: 'hrm' });
    for (const format of chosen) {
      if (exercise.formats.includes(format)) wanted.push({ exercise, format });
    }
  }
  setWorking(ui.downloadAll, true);
  try {
    let made = 0;
    const files = await Promise.all(wanted.map(({ exercise, format }) =>
      fileOf(exercise, format).then((file) => {
        made += 1;
        showProgress('Making files: ' + made + ' of ' + wanted.length, made, wanted.length);
        return file && { name: file.name, bytes: file.bytes, time: zipTime(exercise) };
      })));
    const zip = await converter.call('zipFiles', [files.filter(Boolean)], (done, count) =>
      showProgress('Zipping ' + count + ' files…', 0, 0));
    if (shown.exercises === exercises) offerDownload(kZipName, zip, mediaTypes.zip);
  } finally {
    showProgress(null);
    setWorking(ui.downloadAll, false);
  }
}

// --- Dropping files on the page -------------------------------------------

function onDrop(event) {
  event.preventDefault();
  ui.drop.classList.remove('dragging');
  if (!event.dataTransfer || event.dataTransfer.files.length === 0) return;
  ui.files.files = event.dataTransfer.files;
  const names = Array.from(ui.files.files, (file) => file.name).join(', ');
  setStatus('Chosen: ' + names + '. Press Convert.');
}

document.addEventListener('dragover', (event) => {
  event.preventDefault();
  ui.drop.classList.add('dragging');
});
document.addEventListener('dragleave', (event) => {
  if (event.relatedTarget === null) ui.drop.classList.remove('dragging');
});
document.addEventListener('drop', onDrop);
ui.form.addEventListener('submit', (event) => {
  onConvert(event).then((ended) => ended && focusOutcome(), (error) => {
    clearResult();
    const what = error instanceof ConverterProblem ? error.message : String(error);
    setStatus(error instanceof InputProblem ? error.message
              : 'The conversion failed (' + what + '). Reload the page to start again.', true);
    focusOutcome();
  });
});
ui.downloadAll.addEventListener('click', () => {
  if (isWorking(ui.downloadAll)) return;
  onDownloadAll().catch((error) => {
    setStatus('The zip could not be made (' + (error.message || String(error)) + ').', true);
  });
});

const converter = new Converter(onConverterReady, showFailure);

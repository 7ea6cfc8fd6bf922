// The page: the form, the table, the chart and the downloads. Every file,
// summary and message comes from the module (src/web/page_api.cc), which
// runs the programs' own code; nothing here reads or writes the formats.

// A dump is a few hundred kilobytes; far larger files are surely not one
// and would only fill the page's memory.
const kMaxInputBytes = 64 * 1024 * 1024;
const kZipName = 'exercise-files.zip';

const $ = (id) => document.getElementById(id);
const ui = {
  main: document.querySelector('main'), form: $('form'), drop: $('drop'), files: $('files'),
  year: $('year'), rest: $('rest'), zone: $('zone'), zoneHint: $('zone-hint'), sport: $('sport'), convert: $('convert'),
  status: $('status'), messages: $('messages'), messageList: $('message-list'),
  result: $('result'), rows: document.querySelector('#exercises tbody'),
  downloadAll: $('download-all'), chart: $('chart'), chartImage: $('chart-image'),
  chartCaption: $('chart-caption'), pageNote: $('page-note'),
  zipFormats: $('zip-formats'),
};

// The shown result: its exercises and the blob: URLs made for it, revoked
// when the next result replaces it.
let shown = { exercises: [], urls: [] };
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

// The module's settings; its script, which follows the page's, reads them.
window.Module = {
  onRuntimeInitialized() {
    try {
      fillZoneList(Module.zoneChoices());
      fillSportList(Module.sports());
      useFormats(Module.formats(), Module.mediaTypes());
      converterReady = true;
      ui.convert.disabled = false;
      setStatus('Choose a dump, the year of its first exercise, and press Convert.');
    } catch (error) {
      showFailure('The converter could not start: ' + error);
    }
  },
  // Also when the WebAssembly cannot start at all, as in a browser too old
  // for it.
  onAbort(what) {
    showFailure('The converter stopped (' + what + '). It needs a current browser; ' +
                'reload the page to start again.');
  },
};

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
  input.setAttribute('aria-invalid', String(!fine));
  if (!fine) problems.push(problem);
  return fine ? value : null;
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

// Lets the browser paint the status before a long call blocks it.
function nextPaint() {
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
}

async function onConvert(event) {
  event.preventDefault();
  if (!converterReady) return;
  const problems = [];
  const files = Array.from(ui.files.files);
  const choice = readChoice(files, problems);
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
    return;
  }
  ui.convert.disabled = true;
  ui.main.setAttribute('aria-busy', 'true');
  setStatus('Converting…');
  try {
    await nextPaint();
    const started = performance.now();
    const result = choice.dump ? await convertDump(choice.dump, year, rest)
                               : await readExerciseFiles(choice.exerciseFiles);
    showResult(result);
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
  } finally {
    ui.main.removeAttribute('aria-busy');
    if (converterReady) ui.convert.disabled = false;
  }
}

// --- Running the programs' code -------------------------------------------

async function convertDump(file, year, rest) {
  const bytes = await bytesOf(file);
  const converted = Module.convertDump(file.name, bytes, year % 100, rest);
  const result = exportAll(converted.files, converted.problems);
  result.speaksOfConfigFile = result.speaksOfConfigFile || converted.speaksOfConfigFile;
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
  }
  return exportAll(inputs, problems);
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

// Every exercise file in every format, with the table's summary, the
// problems of `problems` about it and each problem the export had with it
// (one that several formats had, once). `problems` are the module's
// {subject, fileName, kind, text} and the page's own {text}; those about no
// exercise file stay the result's.
function exportAll(inputs, problems) {
  const exportOptions = ['--sport', ui.sport.value, ...zoneArguments()];
  let speaksOfConfigFile = false;
  const exercises = inputs.map((input) => {
    const exercise = { name: input.name, bytes: input.bytes, outputs: {},
                       problems: problems.filter((problem) => isAbout(problem, input.name)) };
    exercise.summary = Module.summarizeExercise(input.bytes);
    for (const format of formatNames) {
      const run = Module.exportExercise(input.name, input.bytes, ['--format', format, ...exportOptions]);
      for (const problem of run.problems) {
        if (!exercise.problems.some((known) => known.text === problem.text)) exercise.problems.push(problem);
      }
      speaksOfConfigFile = speaksOfConfigFile || run.speaksOfConfigFile;
      if (run.files.length > 0) exercise.outputs[format] = run.files[0];
    }
    return exercise;
  });
  const aboveTheTable = problems.filter(
      (problem) => !exercises.some((exercise) => isAbout(problem, exercise.name)));
  // In time order (names sort 2000 before 1999); files that cannot be read
  // last, by name.
  const key = (exercise) => exercise.summary.problem === undefined
      ? '0 ' + exercise.summary.date.padStart(10, '0') + ' ' +
        exercise.summary.start.padStart(8, '0') + ' ' + exercise.name
      : '1 ' + exercise.name;
  exercises.sort((a, b) => (key(a) < key(b) ? -1 : key(a) > key(b) ? 1 : 0));
  return { exercises, problems: aboveTheTable, speaksOfConfigFile };
}

// --- Showing the result ---------------------------------------------------

function urlFor(bytes, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  shown.urls.push(url);
  return url;
}

// The file's blob: URL is made when the link is first followed (its click
// comes before the browser reads the href), not for every file at once.
function downloadLink(file, format) {
  const link = document.createElement('a');
  link.href = '#';
  link.addEventListener('click', () => {
    if (link.getAttribute('href') === '#') link.href = urlFor(file.bytes, mediaTypes[format]);
  });
  link.download = file.name;
  link.textContent = format.toUpperCase();
  link.title = 'Download ' + file.name;
  return link;
}

function cell(row, label, content) {
  const td = row.insertCell();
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
  row.dataset.index = String(index);
  const summary = exercise.summary;
  const readable = summary.problem === undefined;
  const nameCell = document.createElement('th');
  nameCell.scope = 'row';
  nameCell.dataset.label = 'File';
  if (exercise.outputs.svg) {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'show-chart';
    button.textContent = exercise.name;
    button.title = 'Show the chart of ' + exercise.name;
    button.addEventListener('click', () => {
      showChart(index);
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
  for (const format of formatNames) {
    if (exercise.outputs[format]) links.append(downloadLink(exercise.outputs[format], format));
  }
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

function showChart(index) {
  const exercise = shown.exercises[index];
  const svg = exercise && exercise.outputs.svg;
  for (const row of ui.rows.rows) {
    row.classList.toggle('chosen', Boolean(svg) && row.dataset.index === String(index));
  }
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
  showResult({ exercises: [], problems: [] });
}

function showResult(result) {
  for (const url of shown.urls) URL.revokeObjectURL(url);
  shown = { exercises: result.exercises, urls: [] };
  ui.messageList.replaceChildren(...problemList(result.problems).children);
  ui.messages.hidden = result.problems.length === 0;
  ui.rows.replaceChildren();
  result.exercises.forEach(addRow);
  ui.result.hidden = result.exercises.length === 0;
  const notes = [];
  if (result.speaksOfConfigFile) {
    notes.push('The messages are the console programs\' own words: where they speak of ' +
               'config.ini, they mean this form.');
  }
  if (result.note) notes.push(result.note);
  ui.pageNote.textContent = notes.join(' ');
  ui.pageNote.hidden = notes.length === 0;
  ui.chart.hidden = true;
  if (result.exercises.length > 0) showChart(0);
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

function onDownloadAll() {
  const chosen = formatNames.filter((format) => {
    const box = $('with-' + format);
    return box && box.checked;
  });
  const files = [];
  for (const exercise of shown.exercises) {
    files.push({ name: exercise.name, bytes: exercise.bytes });
    for (const format of chosen) {
      if (exercise.outputs[format]) files.push(exercise.outputs[format]);
    }
  }
  offerDownload(kZipName, makeStoredZip(files, new Date()), mediaTypes.zip);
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
  onConvert(event).catch((error) => {
    clearResult();
    if (error instanceof InputProblem) {
      setStatus(error.message, true);
      return;
    }
    // A number is a C++ exception that left the module: nothing to show of it.
    const what = typeof error === 'number' ? 'an error inside the converter' : String(error);
    setStatus('The conversion failed (' + what + '). Reload the page to start again.', true);
  });
});
ui.downloadAll.addEventListener('click', onDownloadAll);

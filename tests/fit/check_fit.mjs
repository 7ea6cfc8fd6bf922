// The FIT SDK's own decoder over FIT files that trellin-export wrote, each
// held against the CSV and TCX files of the same exercise beside it (same
// name, .csv and .tcx; the TCX exported with the same --sport):
//   - isFIT, checkIntegrity, and read() without errors;
//   - the messages in a device's order: file_id, file_creator, device_info,
//     timer start, the records, the laps, timer stop_all, session, activity;
//   - one record per CSV row, at its time with its heart rate (none where
//     the CSV has none, or 255, FIT's invalid value); without a row, one
//     record at the first lap's start without a heart rate;
//   - one lap per TCX lap: its start to the second below, its length to the
//     millisecond, its average, and the maximum of its CSV rows;
//   - the session over the laps and rows, and the activity over the session,
//     whose local_timestamp gives the offset (--offset +HH:MM, when given).
// Usage: node check_fit.mjs [--offset ±HH:MM] FILE.fit...
// One line per file on standard output; exit status 1 when any fails.
import { readFileSync } from 'node:fs';
import { Decoder, Stream } from '@garmin/fitsdk';

const FIT_EPOCH_SECONDS = 631065600;  // 1989-12-31T00:00:00Z

function fail(why) {
  throw new Error(why);
}

function expectEqual(actual, expected, what) {
  if (actual !== expected) fail(`${what}: ${actual}, expected ${expected}`);
}

// A heart rate as FIT can hold it: 1..254, or undefined.
function reading(text) {
  const value = text === '' ? 0 : Number(text);
  return value >= 1 && value <= 254 ? value : undefined;
}

// time_utc,elapsed_s,heart_rate,lap rows.
function readCsv(path) {
  const lines = readFileSync(path, 'latin1').split('\r\n');
  expectEqual(lines[0], 'time_utc,elapsed_s,heart_rate,lap', `${path} header`);
  return lines.slice(1, -1).map((line) => {
    const [time, , heartRate, lap] = line.split(',');
    return { time: Date.parse(time), heartRate: reading(heartRate), lap: Number(lap) };
  });
}

// The Activity's sport and each Lap's start (ms), length (tenths) and
// average, from the text the export writes.
function readTcx(path) {
  const text = readFileSync(path, 'latin1');
  const sport = /<Activity Sport="(\w+)">/.exec(text)?.[1];
  const laps = [...text.matchAll(/<Lap StartTime="([^"]+)">([\s\S]*?)<\/Lap>/g)].map((m) => ({
    start: Date.parse(m[1]),
    tenths: Math.round(Number(/<TotalTimeSeconds>([\d.]+)</.exec(m[2])[1]) * 10),
    average: /<AverageHeartRateBpm>\s*<Value>(\d+)</.exec(m[2])?.[1],
  }));
  return { sport, laps };
}

function secondBelow(ms) {
  return Math.floor(ms / 1000) * 1000;
}

function summary(rows) {
  const rates = rows.map((row) => row.heartRate).filter((rate) => rate !== undefined);
  if (rates.length === 0) return { average: undefined, maximum: undefined };
  const sum = rates.reduce((a, b) => a + b, 0);
  return { average: Math.floor((2 * sum + rates.length) / (2 * rates.length)), maximum: Math.max(...rates) };
}

function checkOrder(names) {
  const shape = names.map((name) => ({ fileId: 'F', fileCreator: 'C', deviceInfo: 'D', event: 'E',
                                        record: 'r', lap: 'l', session: 'S', activity: 'A' })[name] ?? '?').join('');
  if (!/^FCDEr+l+ESA$/.test(shape)) fail(`messages in the order ${names.join(', ')}`);
}

function checkFile(fitPath, offsetSeconds) {
  const stem = fitPath.replace(/\.fit$/i, '');
  const rows = readCsv(`${stem}.csv`);
  const tcx = readTcx(`${stem}.tcx`);
  const stream = Stream.fromByteArray(readFileSync(fitPath));
  if (!Decoder.isFIT(stream)) fail('not a FIT file (isFIT)');
  const decoder = new Decoder(stream);
  if (!decoder.checkIntegrity()) fail('checkIntegrity is false');
  const names = [];
  const { messages, errors } = decoder.read({
    mesgListener: (number, message) => names.push(
      { 0: 'fileId', 49: 'fileCreator', 23: 'deviceInfo', 21: 'event', 20: 'record', 19: 'lap',
        18: 'session', 34: 'activity' }[number] ?? String(number)),
  });
  if (errors.length !== 0) fail(`read() errors: ${errors.join('; ')}`);
  checkOrder(names);

  const [fileId] = messages.fileIdMesgs;
  expectEqual(fileId.type, 'activity', 'file_id type');
  expectEqual(fileId.manufacturer, 'development', 'file_id manufacturer');
  expectEqual(fileId.product, 0, 'file_id product');
  expectEqual(messages.deviceInfoMesgs[0].productName, 'Ambrix Coach', 'device_info product_name');
  const [start, stop] = messages.eventMesgs;
  expectEqual(`${start.event} ${start.eventType}`, 'timer start', 'first event');
  expectEqual(`${stop.event} ${stop.eventType}`, 'timer stopAll', 'last event');

  // Without a CSV row (no sample placed) the file still has a record, at
  // the start and without a heart rate, to be dated by.
  const records = messages.recordMesgs ?? [];
  const expectedRecords = rows.length > 0 ? rows
      : [{ time: secondBelow(tcx.laps[0].start), heartRate: undefined }];
  expectEqual(records.length, expectedRecords.length,
              rows.length > 0 ? 'records (CSV rows)' : 'records (one at the start, no CSV rows)');
  records.forEach((record, k) => {
    expectEqual(record.timestamp.getTime(), expectedRecords[k].time, `record ${k} time`);
    expectEqual(record.heartRate, expectedRecords[k].heartRate, `record ${k} heart rate`);
  });

  const laps = messages.lapMesgs;
  expectEqual(laps.length, tcx.laps.length, 'laps (TCX laps)');
  laps.forEach((lap, i) => {
    const expected = tcx.laps[i];
    const what = `lap ${i + 1}`;
    expectEqual(lap.startTime.getTime(), secondBelow(expected.start), `${what} start`);
    expectEqual(Math.round(lap.totalElapsedTime * 1000), expected.tenths * 100, `${what} elapsed ms`);
    expectEqual(Math.round(lap.totalTimerTime * 1000), expected.tenths * 100, `${what} timer ms`);
    expectEqual(lap.timestamp.getTime(), secondBelow(expected.start + expected.tenths * 100), `${what} end`);
    expectEqual(lap.avgHeartRate, reading(expected.average ?? ''), `${what} average`);
    expectEqual(lap.maxHeartRate, summary(rows.filter((row) => row.lap === i + 1)).maximum, `${what} maximum`);
    expectEqual(lap.messageIndex, i, `${what} message_index`);
    expectEqual(`${lap.event} ${lap.eventType}`, 'lap stop', `${what} event`);
    expectEqual(lap.lapTrigger, i + 1 === laps.length ? 'sessionEnd' : 'manual', `${what} trigger`);
  });

  const [session] = messages.sessionMesgs;
  const tenths = tcx.laps.reduce((sum, lap) => sum + lap.tenths, 0);
  const sport = { Running: 'running', Biking: 'cycling', Other: 'generic' }[tcx.sport];
  expectEqual(messages.sessionMesgs.length, 1, 'sessions');
  expectEqual(session.sport, sport, 'session sport');
  expectEqual(session.startTime.getTime(), secondBelow(tcx.laps[0].start), 'session start');
  expectEqual(session.timestamp.getTime(), laps.at(-1).timestamp.getTime(), 'session end');
  expectEqual(Math.round(session.totalElapsedTime * 1000), tenths * 100, 'session elapsed ms');
  expectEqual(Math.round(session.totalTimerTime * 1000), tenths * 100, 'session timer ms');
  const rates = summary(rows);
  expectEqual(session.avgHeartRate, rates.average, 'session average');
  expectEqual(session.maxHeartRate, rates.maximum, 'session maximum');
  expectEqual(session.numLaps, laps.length, 'session num_laps');
  expectEqual(session.firstLapIndex, 0, 'session first_lap_index');
  expectEqual(`${session.event} ${session.eventType} ${session.trigger}`, 'session stop activityEnd',
              'session event');
  expectEqual(stop.timestamp.getTime(), session.timestamp.getTime(), 'stop_all time');

  const [activity] = messages.activityMesgs;
  expectEqual(messages.activityMesgs.length, 1, 'activities');
  expectEqual(activity.numSessions, 1, 'activity num_sessions');
  expectEqual(activity.totalTimerTime, session.totalTimerTime, 'activity total_timer_time');
  expectEqual(`${activity.type} ${activity.event} ${activity.eventType}`, 'manual activity stop',
              'activity type and event');
  expectEqual(activity.timestamp.getTime(), session.timestamp.getTime(), 'activity time');
  const offset = activity.localTimestamp - (activity.timestamp.getTime() / 1000 - FIT_EPOCH_SECONDS);
  if (offsetSeconds !== undefined) {
    expectEqual(offset, offsetSeconds, 'local_timestamp - timestamp');
  } else if (!(offset % 900 === 0 && offset >= -12 * 3600 && offset <= 14 * 3600)) {
    fail(`local_timestamp - timestamp: ${offset}, no zone's offset`);
  }
  const count = (n, what) => `${n} ${what}${n === 1 ? '' : 's'}`;
  return `${count(records.length, 'record')}, ${count(laps.length, 'lap')}, session ${rates.average ?? '-'}/${rates.maximum ?? '-'} bpm`;
}

function parseOffset(text) {
  const m = /^([+-])(\d\d):(\d\d)$/.exec(text ?? '');
  if (!m) fail(`--offset ${text}: not ±HH:MM`);
  return (m[1] === '-' ? -1 : 1) * (Number(m[2]) * 3600 + Number(m[3]) * 60);
}

const args = process.argv.slice(2);
let offsetSeconds;
if (args[0] === '--offset') {
  offsetSeconds = parseOffset(args[1]);
  args.splice(0, 2);
}
if (args.length === 0) {
  console.error('usage: node check_fit.mjs [--offset ±HH:MM] FILE.fit...');
  process.exit(2);
}
let failed = false;
for (const path of args) {
  try {
    console.log(`${path}: ${checkFile(path, offsetSeconds)}`);
  } catch (error) {
    console.log(`${path}: FAILED: ${error.message}`);
    failed = true;
  }
}
process.exit(failed ? 1 : 0);

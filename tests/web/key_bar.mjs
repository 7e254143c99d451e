// The page's key bar and its keyboard hints against the demo's own --help:
// every key --help lists is on the touch key bar (a button that sends its
// code, or the page's own button for what the window does itself) and in
// the hints, and the bar and the hints name no key that --help does not.
//
//   node key_bar.mjs DEMO        DEMO: the native demo program
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const demo = process.argv[2];
if (!demo) {
  console.error('usage: node key_bar.mjs DEMO');
  process.exit(2);
}
const shell = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'lib', 'platform', 'web', 'shell.html');
const html = fs.readFileSync(shell, 'utf8');

// The keys the window handles itself, which the page does with a button
// of its own; and those it has no use for, with the reason.
const pageButtons = { F9: 'record', F11: 'fullscreen' };
const notOnThePage = { F12: 'the browser saves what a page shows itself, and keeps F12 for its tools' };
// A second key for the same command needs no button of its own.
const sameAs = { Q: 'ESC' };

// --help's key lines: "  NAME[, NAME]  what it does", up to the next blank line.
function helpKeys() {
  const help = execFileSync(demo, ['--help']).toString();
  const section = /^keys:\n((?: {2}\S.*\n)+)/m.exec(help);
  if (!section) throw new Error(`no "keys:" section in ${demo} --help`);
  return section[1].trimEnd().split('\n').map((line) => {
    const [, names, what] = /^ {2}(\S.*?) {2,}(\S.*)$/.exec(line) || [];
    if (!names) throw new Error(`cannot read the key line "${line}"`);
    return { names: names.split(/, | or /), what };
  });
}

// The text X gives for a key name of --help: letters lower case, as the
// demo hears them without Shift; 0 for a function key.
function code(name) {
  if (name === 'ESC') return 27;
  if (name === 'SPACE') return 32;
  if (/^F\d+$/.test(name)) return 0;
  if (name.length === 1) return name.toLowerCase().charCodeAt(0);
  throw new Error(`unknown key name "${name}"`);
}

const bar = /<div id="keys">([\s\S]*?)<\/div>/.exec(html)[1];
const barCodes = new Set([...bar.matchAll(/data-key="(\d+)"/g)].map((m) => Number(m[1])));
const barActions = new Set([...bar.matchAll(/data-do="(\w+)"/g)].map((m) => m[1]));
const hints = /<span class="hints">([^<]*)<\/span>/.exec(html)[1].replace(/&middot;/g, '·');
const hintWords = new Set(hints.split(/[\s·]+/));

let failures = 0;
function check(ok, what, detail) {
  console.log(`${ok ? 'PASS' : 'FAIL'}: ${what}${ok ? '' : ` (${detail})`}`);
  if (!ok) failures++;
}

const lines = helpKeys();
const named = new Set();
const missing = [];
const unhinted = [];
for (const { names, what } of lines) {
  for (const name of names) {
    if (notOnThePage[name]) continue;
    const c = code(name);
    named.add(c);
    const onBar = c ? barCodes.has(c) || (sameAs[name] && barCodes.has(code(sameAs[name]))) : barActions.has(pageButtons[name]);
    if (!onBar) missing.push(`${name} (${what})`);
    // Function keys are the window's; the page's keyboard has R for recording, and the browser's fullscreen.
    if (c && !hintWords.has(name)) unhinted.push(name);
  }
}
check(missing.length === 0, 'every key of --help is on the page\'s key bar', `missing: ${missing.join('; ')}`);
check(unhinted.length === 0, 'every key of --help is in the page\'s keyboard hints', `missing: ${unhinted.join(', ')}`);
const strays = [...barCodes].filter((c) => !named.has(c));
check(strays.length === 0, 'the key bar sends no key that --help does not list', `codes ${strays.join(', ')}`);
const strayActions = [...barActions].filter((a) => !Object.values(pageButtons).includes(a));
check(strayActions.length === 0, 'the key bar\'s own buttons do what a key of --help does', strayActions.join(', '));
// Single keys in the hints (SPACE, P, 5, ESC ...), less the page's own R.
const hinted = [...hintWords].filter((w) => /^(?:[A-Z0-9]|ESC|SPACE)$/.test(w) && w !== 'R');
const strayHints = hinted.filter((w) => !named.has(code(w)));
check(strayHints.length === 0, 'the hints name no key that --help does not list', strayHints.join(', '));

if (failures) process.exit(1);

// The start prompt's flashing warning and Gentle choice, checked by
// browser_test.mjs: the warning always stands beside the choice; ?gentle,
// and a browser that asks for reduced motion, take Gentle by default,
// ?gentle=0 and an ordinary browser do not; a click on the choice turns it
// and does not start; and the demo runs, given --gentle when Gentle is on:
// in the filled ellipses, which repaint most of the picture in new colours
// every frame, the gentle page's picture changes far less from frame to
// frame than the ordinary one's.

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
export const warning = 'This demo contains rapidly flashing colours; --gentle (or ?gentle in the page) keeps them under the usual flash thresholds.';

// What the prompt shows: its warning (when shown) and whether Gentle is on.
const prompt = (page) => page.evaluate(() => {
  const choice = document.getElementById('gentle');
  return { warning: choice.hidden ? '' : choice.querySelector('p').textContent, on: document.getElementById('gentle-on').checked };
});

// Counts, for every picture shown, the share of its pixels whose brightness
// moved by a tenth or more since the picture before.
function countChanges() {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  let last = null;
  window.changes = [];
  CanvasRenderingContext2D.prototype.putImageData = function (data, ...rest) {
    const d = data.data;
    const n = d.length / 4;
    const light = new Uint8Array(n);
    let changed = 0;
    for (let i = 0; i < n; i++) {
      light[i] = (d[4 * i] * 54 + d[4 * i + 1] * 183 + d[4 * i + 2] * 19) >> 8;
      if (last && last.length === n && Math.abs(light[i] - last[i]) >= 26) changed++;
    }
    last = light;
    window.changes.push(changed / n);
    return put.call(this, data, ...rest);
  };
}

// The mean share of changed pixels over 100 frames of the filled ellipses:
// ten SPACEs from the letter rows, then 100 frames for the part to begin.
async function ellipseChanges(page) {
  for (let i = 0; i < 10; i++) {
    await page.keyboard.press('Space');
    await sleep(100);
  }
  const at = await page.evaluate(() => window.vorn.frames);
  const frames = (n) => page.waitForFunction((n) => window.vorn.frames >= n, { timeout: 20000 }, n);
  await frames(at + 100);
  const from = await page.evaluate(() => window.changes.length);
  await frames(at + 200);
  const seen = await page.evaluate((from) => window.changes.slice(from), from);
  return seen.reduce((a, b) => a + b, 0) / seen.length;
}

export async function checkGentle(t) {
  const changes = {};
  const cases = [
    ['an ordinary visit', '', false, false],
    ['?gentle', '?gentle', false, true],
    ['prefers-reduced-motion', '', true, true],
    ['?gentle=0 with prefers-reduced-motion', '?gentle=0', true, false],
  ];
  for (const [what, query, reduced, gentle] of cases) {
    const { page, errors } = await t.openPage(countChanges, { url: `${t.base}/vorn4026.html${query}` });
    if (reduced) {
      await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
      await page.reload({ waitUntil: 'load' });
    }
    const seen = await prompt(page);
    t.check(seen.warning === warning && seen.on === gentle,
            `${what}: the start prompt warns of the flashing, Gentle ${gentle ? 'on' : 'off'}`, JSON.stringify(seen));
    await page.click('#message');
    await page.waitForFunction(() => window.vorn.frames > 50 || window.vorn.ended, { timeout: 15000 }).catch(() => {});
    await sleep(500);
    const run = await page.evaluate(() => ({ frames: window.vorn.frames, ended: window.vorn.ended, gentle: window.vorn.gentle,
                                             shown: !document.getElementById('gentle').hidden }));
    t.check(run.frames > 50 && !run.ended && run.gentle === gentle && !run.shown && errors.length === 0,
            `${what}: the demo runs${gentle ? ' gentle' : ''}, and the prompt is gone`, JSON.stringify(run) + errors.join(' | '));
    if (!reduced && run.frames > 50 && !run.ended) changes[gentle] = await ellipseChanges(page).catch(() => NaN);
    await page.close();
  }
  const figures = `${(changes.false * 100).toFixed(1)}% of the pixels change from frame to frame, gentle ${(changes.true * 100).toFixed(1)}%`;
  t.check(changes.false > 0.3 && changes.true < changes.false / 2,
          'in the filled ellipses the gentle page\'s picture changes far less than the ordinary one\'s', figures);
  console.log(`In the filled ellipses ${figures}.`);

  // A click on the choice, or SPACE on it, turns it; only a click elsewhere starts.
  const { page } = await t.openPage();
  await page.click('#gentle-on');
  await page.focus('#gentle-on');
  await page.keyboard.press('Space');
  await page.click('#gentle label');
  await sleep(500);
  const turned = await page.evaluate(() => ({ on: document.getElementById('gentle-on').checked, running: window.vorn.running }));
  t.check(turned.on && !turned.running, 'a click or SPACE on Gentle turns it and does not start the demo', JSON.stringify(turned));
  await page.click('#message');
  await page.waitForFunction(() => window.vorn.frames > 20, { timeout: 15000 }).catch(() => {});
  t.check(await page.evaluate(() => window.vorn.gentle && window.vorn.frames > 20), 'a click beside it then starts the demo gentle');
  await page.close();
}

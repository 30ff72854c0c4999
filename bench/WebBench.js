// The browser version's figures against their goals (scripts/bench-web runs it on build-web/site/):
//   transfer  every file a phone downloads, gzipped as a server sends it: the gzip copy the build
//             puts beside it (FILE.gz, by zopfli), else the file through gzip -9 (goal: under 400
//             KiB; an empty project of a mainstream engine exports to about 10 MB for the web)
//   load      from navigation to the first drawn frame in headless Chromium on loopback, at a
//             phone's viewport, nothing cached (goal: under 300 ms)
//   frame     one frame on the game screen with the buy dialog open: nothing changed, and drawn
//             whole (the canvas's pixels included)
//
//   node bench/WebBench.js --web build-web/site [--runs N]
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const web = require('../tests/web/browser');

const args = {runs: '9'};
for (let i = 2; i + 1 < process.argv.length; i += 2)
  args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const dir = path.resolve(args.web || 'build-web/site');
const runs = Math.max(1, Number(args.runs));

const quantile = (values, q) => {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
};
const ms = (v) => `${v.toFixed(2)} ms`;

async function main() {
  // Transfer: every file of the version (what a first visit fetches, the service worker's copy
  // included), each gzipped as a server sends it.
  const files = fs.readdirSync(dir).filter((f) => !f.endsWith('.gz')).sort();
  const kib = (n) => `${(n / 1024).toFixed(1).padStart(7)} KiB`;
  let total = 0, totalLevel9 = 0;
  console.log('transfer:                            file      gzip -9   as sent (its .gz copy)');
  for (const f of files) {
    const bytes = fs.readFileSync(path.join(dir, f));
    const level9 = zlib.gzipSync(bytes, {level: 9}).length;
    const copy = path.join(dir, f + '.gz');
    const sent = fs.existsSync(copy) ? fs.statSync(copy).size : level9;
    total += sent;
    totalLevel9 += level9;
    console.log(`  ${f.padEnd(30)} ${kib(bytes.length)}  ${kib(level9)}  ${kib(sent)}`);
  }
  console.log(`  whole game                                  ${kib(totalLevel9)}  ${kib(total)} (goal: under 400 KiB)`);

  const chromium = web.findChromium();
  if (!chromium || !web.puppeteer()) {
    console.log('load and frame: skipped (no Chromium or no puppeteer-core; scripts/setup-deps installs both)');
    return;
  }
  const server = await web.serve({'/': dir});
  const browser = await web.launch(chromium);
  try {
    // Load: a fresh page each run, in a context of its own (no service worker, nothing cached); the
    // first run also warms the machine's file cache.
    const loads = [];
    for (let i = 0; i <= runs; ++i) {
      const context = await browser.createBrowserContext();
      const page = await web.phonePage(context);
      await page.setCacheEnabled(false);
      await page.goto(`${server.url}/index.html?start-screen=Main&seed=7&data-dir=bench-${i}`);
      const first = await page.evaluate(() => window.velto.ready);
      if (i > 0)
        loads.push(first);
      await context.close();
    }
    console.log(`load to the first drawn frame (game screen), ${runs} runs: median ${ms(quantile(loads, 0.5))}, ` +
      `min ${ms(Math.min(...loads))}, max ${ms(Math.max(...loads))} (goal: under 300 ms)`);

    // Frames with the buy dialog open over the game screen.
    const page = await web.phonePage(browser);
    await page.goto(`${server.url}/index.html?start-screen=Main&seed=7&data-dir=bench-frames`);
    await page.evaluate(() => window.velto.ready);
    for (const target of ['StartInfo/CloseButton', 'HangqingInfo/CloseButton', 'TouZiListItem[2]']) {
      const r = await page.evaluate((p) => window.velto.rect(p), target).catch(() => null);
      if (r) {
        await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
        await web.frames(page, 3);
      }
    }
    if (!(await page.evaluate(() => window.velto.dump())).includes('BuyDialog'))
      throw new Error('the buy dialog did not open');
    for (const [what, whole] of [['nothing changed', false], ['drawn whole', true]]) {
      await page.evaluate((w) => window.velto.frames(30, w), whole); // warm up
      const times = await page.evaluate((w) => window.velto.frames(300, w), whole);
      console.log(`frame, game screen with the buy dialog, ${what}: median ${ms(quantile(times, 0.5))}, p99 ${ms(quantile(times, 0.99))}`);
    }
    await page.close();
  } finally {
    await browser.close();
    await server.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});

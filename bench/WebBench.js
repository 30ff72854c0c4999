// The browser version's figures against their goals (scripts/bench-web runs it on build-web/site/).
// The page is served by nginx with the production server block (server/nginx/velto-web.conf: the
// build's brotli and gzip copies, the wasm type) on loopback, and every load is beside the floor: the bare page
// bench/floor.html, which draws as many labels, boxes and pictures (the same picture files) as the
// game screen shows at its first frame and nothing else, loaded alternately with velto in the same
// run (velto, floor, floor, velto, ...), each load in a fresh browser context (nothing cached, no
// service worker). The figures:
//   transfer  every file of the version a first visit fetches, as the server sends it to a browser
//             that takes brotli (its .br copy), and to one that takes only gzip (its .gz copy) (goal:
//             under 400 KiB; an empty project of a mainstream engine exports to about 10 MB for the
//             web); the home-screen icons beside it
//   bytes     what crossed the network before the first frame (goal: under 150 KiB): the page, its
//             code, the first content pack and what the first screen shows; the rest comes later
//   load      from navigation to the first drawn frame of the game screen in headless Chromium at
//             a phone's viewport: on loopback (goal: at most 1.5 × the floor), and on a mid phone's
//             link and processor, 1.6 Mbit/s down, 150 ms round trip, the CPU 4 × slower (goal: at
//             most 2 × the floor, and under 1.5 s)
//   frame     one frame on the game screen with the buy dialog open: nothing changed, and drawn
//             whole (the canvas's pixels included)
//   idle      the page's main-thread time over 10 s on the game screen at rest (its year's panels
//             closed, the pictures for later screens decoded, a second passed, then nothing
//             touched), as Chromium's own task time counts it (goal: under 0.5 %:
//             a page that rests costs a phone's battery nothing), beside the floor's over as long,
//             and the animation frames the page asked for meanwhile (none are due)
//
//   node bench/WebBench.js --web build-web/site [--runs N] [--idle-seconds S]
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const web = require('../tests/web/browser');

const args = {runs: '9', 'idle-seconds': '10'};
for (let i = 2; i + 1 < process.argv.length; i += 2)
  args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const dir = path.resolve(args.web || 'build-web/site');
const content = path.join(dir, '..', 'content');
const runs = Math.max(1, Number(args.runs));
const idleSeconds = Math.max(1, Number(args['idle-seconds']));
const conf = path.join(__dirname, '..', 'server', 'nginx', 'velto-web.conf');

const quantile = (values, q) => {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
};
const ms = (v) => `${v.toFixed(2)} ms`;
const kib = (n) => `${(n / 1024).toFixed(1).padStart(7)} KiB`;

// The conditions a load is measured in: none, and a mid phone's (Chromium's own emulation).
const CONDITIONS = [
  {name: 'loopback', goal: 1.5},
  {name: '1.6 Mbit/s, 150 ms round trip, CPU 4 x slower', goal: 2, under: 1500,
    network: {download: 1.6e6 / 8, upload: 0.75e6 / 8, latency: 150}, cpu: 4},
];

// One load in a fresh context: navigation to the first drawn frame, and the bytes that crossed the
// network before it (each response as sent, its headers included).
async function load(browser, url, ready, condition) {
  const context = await browser.createBrowserContext();
  try {
    const page = await web.phonePage(context);
    await page.setCacheEnabled(false);
    if (condition.network)
      await page.emulateNetworkConditions(condition.network);
    if (condition.cpu)
      await page.emulateCPUThrottling(condition.cpu);
    await page.goto(url, {waitUntil: 'domcontentloaded'});
    await page.waitForFunction(`${ready} !== null`, {timeout: 60000, polling: 50});
    return await page.evaluate((expression) => {
      const at = eval(expression); // eslint-disable-line no-eval
      const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')];
      const bytes = entries.filter((e) => e.startTime < at).reduce((sum, e) => sum + e.transferSize, 0);
      return {at, bytes};
    }, ready);
  } finally {
    await context.close();
  }
}

// The page's main-thread time over seconds once it is at rest, as a share of them, and the
// animation frames it asked for meanwhile; settle first runs (the taps that bring it to rest).
async function idle(browser, url, ready, settle, seconds) {
  const context = await browser.createBrowserContext();
  try {
    const page = await web.phonePage(context);
    // Every animation frame the page asks for is counted, the game's among them.
    await page.evaluateOnNewDocument(() => {
      const ask = window.requestAnimationFrame.bind(window);
      window.animationFrames = 0;
      window.requestAnimationFrame = (f) => ask((t) => {
        window.animationFrames += 1;
        f(t);
      });
    });
    await page.goto(url);
    await page.waitForFunction(`${ready} !== null`, {timeout: 60000, polling: 50});
    await settle(page);
    await new Promise((r) => setTimeout(r, 1000));
    const cdp = await page.target().createCDPSession();
    await cdp.send('Performance.enable');
    const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    const frames0 = await page.evaluate(() => window.animationFrames);
    const t0 = await busy(), start = Date.now();
    await new Promise((r) => setTimeout(r, seconds * 1000));
    const t1 = await busy(), wall = (Date.now() - start) / 1000;
    const frames = (await page.evaluate(() => window.animationFrames)) - frames0;
    return {percent: 100 * (t1 - t0) / wall, frames};
  } finally {
    await context.close();
  }
}

async function main() {
  // Transfer: every file of the version that a first visit fetches (the service worker's copy
  // included; the home-screen icons are fetched only when the page is added to the home screen),
  // each as a server sends it: its brotli copy, or its gzip copy to a browser without brotli.
  const files = fs.readdirSync(dir).filter((f) => !/\.(gz|br|png)$/.test(f)).sort();
  const sizeOf = (f, copy, otherwise) => (fs.existsSync(path.join(dir, `${f}.${copy}`)) ? fs.statSync(path.join(dir, `${f}.${copy}`)).size : otherwise);
  let total = 0, totalGzip = 0, totalLevel9 = 0;
  console.log('transfer:                            file      gzip -9   its .gz copy  as sent (its .br copy)');
  for (const f of files) {
    const bytes = fs.readFileSync(path.join(dir, f));
    const level9 = zlib.gzipSync(bytes, {level: 9}).length;
    const gzip = sizeOf(f, 'gz', level9), sent = sizeOf(f, 'br', gzip);
    total += sent;
    totalGzip += gzip;
    totalLevel9 += level9;
    console.log(`  ${f.padEnd(30)} ${kib(bytes.length)}  ${kib(level9)}  ${kib(gzip)}  ${kib(sent)}`);
  }
  console.log(`  whole game                                  ${kib(totalLevel9)}  ${kib(totalGzip)}  ${kib(total)} (goal: under 400 KiB) ${total < 400 * 1024 ? 'ok' : 'MISSED'}`);
  const icons = fs.readdirSync(dir).filter((f) => f.endsWith('.png')).reduce((sum, f) => sum + fs.statSync(path.join(dir, f)).size, 0);
  console.log(`  home-screen icons (when added to the home screen)         ${kib(icons)}`);

  const chromium = web.findChromium();
  if (!chromium || !web.puppeteer() || !web.findProgram(['nginx'])) {
    console.log('load and frame: skipped (no Chromium, puppeteer-core or nginx; scripts/setup-deps installs them)');
    return;
  }
  // What nginx serves: the page's folder, and the floor beside it in floor/ with the pictures it
  // draws (brotli and gzip copies made as the build makes the page's, so both travel compressed
  // alike).
  const temp = fs.mkdtempSync(path.join(os.tmpdir(), 'velto-web-bench-'));
  const root = path.join(temp, 'root');
  fs.mkdirSync(path.join(root, 'floor'), {recursive: true});
  for (const f of fs.readdirSync(dir))
    fs.symlinkSync(path.join(dir, f), path.join(root, f));
  const floorFile = (name, bytes) => {
    const file = path.join(root, 'floor', name);
    fs.mkdirSync(path.dirname(file), {recursive: true});
    fs.writeFileSync(file, bytes);
    if (!name.endsWith('.png') && !name.endsWith('.webp')) {
      fs.writeFileSync(`${file}.gz`, zlib.gzipSync(bytes, {level: 9}));
      fs.writeFileSync(`${file}.br`, zlib.brotliCompressSync(bytes, {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
        [zlib.constants.BROTLI_PARAM_LGWIN]: zlib.constants.BROTLI_MAX_WINDOW_BITS, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length}}));
    }
  };
  floorFile('floor.html', fs.readFileSync(path.join(__dirname, 'floor.html')));

  const nginx = await web.startNginx(conf, root, temp);
  const browser = await web.launch(chromium);
  try {
    // What the game screen shows at its first frame, which the floor draws too (the first load also
    // warms the machine's file cache).
    const gameUrl = `${nginx.url}/index.html?start-screen=Main&seed=7&data-dir=bench`;
    const context = await browser.createBrowserContext();
    const page = await web.phonePage(context);
    await page.goto(gameUrl);
    await page.waitForFunction('window.velto && window.velto.firstFrame !== null', {timeout: 60000});
    const shown = await page.evaluate(() => window.velto.shown());
    await context.close();
    const pictures = shown.pictures.map((file) => {
      const name = path.relative('/content', file);
      floorFile(name, fs.readFileSync(path.join(content, name)));
      return name;
    });
    const floorUrl = `${nginx.url}/floor/floor.html?labels=${shown.labels}&boxes=${shown.boxes}&pictures=${pictures.map(encodeURIComponent).join(',')}`;
    console.log(`the game screen's first frame: ${shown.labels} labels, ${shown.boxes} boxes, ${pictures.length} pictures (the floor draws as many)`);

    for (const condition of CONDITIONS) {
      const results = {velto: [], floor: []};
      await load(browser, floorUrl, 'window.floorFirstFrame', condition); // warm up
      for (let i = 0; i < runs; ++i) {
        for (const which of i % 2 ? ['floor', 'velto'] : ['velto', 'floor']) {
          results[which].push(which === 'velto'
            ? await load(browser, gameUrl, 'window.velto && window.velto.firstFrame', condition)
            : await load(browser, floorUrl, 'window.floorFirstFrame', condition));
        }
      }
      const median = (which, key) => quantile(results[which].map((r) => r[key]), 0.5);
      const range = (which) => `${ms(Math.min(...results[which].map((r) => r.at)))} – ${ms(Math.max(...results[which].map((r) => r.at)))}`;
      const ratio = median('velto', 'at') / median('floor', 'at');
      const met = ratio <= condition.goal && (!condition.under || median('velto', 'at') < condition.under);
      console.log(`load to the first drawn frame, ${condition.name}, ${runs} runs each, alternately:`);
      console.log(`  velto ${ms(median('velto', 'at'))} (${range('velto')}), floor ${ms(median('floor', 'at'))} (${range('floor')}), ` +
        `ratio ${ratio.toFixed(2)} (goal: at most ${condition.goal} x${condition.under ? `, under ${condition.under} ms` : ''}) ${met ? 'ok' : 'MISSED'}`);
      if (condition === CONDITIONS[0]) {
        const bytes = median('velto', 'bytes');
        console.log(`bytes before the first frame: velto ${kib(bytes).trim()}, floor ${kib(median('floor', 'bytes')).trim()} ` +
          `(goal: under 150 KiB) ${bytes < 150 * 1024 ? 'ok' : 'MISSED'}`);
      }
    }

    // Frames with the buy dialog open over the game screen.
    const framesContext = await browser.createBrowserContext();
    const framesPage = await web.phonePage(framesContext);
    await framesPage.goto(`${nginx.url}/index.html?start-screen=Main&seed=7&data-dir=bench-frames`);
    await framesPage.evaluate(() => window.velto.ready);
    for (const target of ['StartInfo/CloseButton', 'HangqingInfo/CloseButton', 'TouZiListItem[2]']) {
      const r = await framesPage.evaluate((p) => window.velto.rect(p), target).catch(() => null);
      if (r) {
        await framesPage.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
        await web.frames(framesPage, 3);
      }
    }
    if (!(await framesPage.evaluate(() => window.velto.dump())).includes('BuyDialog'))
      throw new Error('the buy dialog did not open');
    for (const [what, whole] of [['nothing changed', false], ['drawn whole', true]]) {
      await framesPage.evaluate((w) => window.velto.frames(30, w), whole); // warm up
      const times = await framesPage.evaluate((w) => window.velto.frames(300, w), whole);
      console.log(`frame, game screen with the buy dialog, ${what}: median ${ms(quantile(times, 0.5))}, p99 ${ms(quantile(times, 0.99))}`);
    }
    await framesContext.close();

    // At rest on the game screen: its year's panels closed with taps, then nothing; velto and the
    // floor in turn, twice each.
    const closePanels = async (page) => {
      for (const target of ['StartInfo/CloseButton', 'HangqingInfo/CloseButton']) {
        const r = await page.evaluate((p) => window.velto.rect(p), target);
        await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
        await web.frames(page, 3);
      }
      // The page's work after its first frame is over: the later pack is in and every picture
      // decoded (the page decodes them while it is idle, for the screens to come).
      await page.waitForFunction(() => Object.values(window.velto.pictures()).every((s) => s === 'ready' || s === 'failed'),
        {timeout: 60000, polling: 100});
    };
    const rest = {velto: [], floor: []};
    for (const which of ['velto', 'floor', 'floor', 'velto']) {
      rest[which].push(which === 'velto'
        ? await idle(browser, `${nginx.url}/index.html?start-screen=Main&seed=7&data-dir=bench-idle`, 'window.velto && window.velto.firstFrame', closePanels, idleSeconds)
        : await idle(browser, floorUrl, 'window.floorFirstFrame', async () => {}, idleSeconds));
    }
    const most = (which, key) => Math.max(...rest[which].map((r) => r[key]));
    const idlePercent = most('velto', 'percent');
    console.log(`idle main-thread time over ${idleSeconds} s on the game screen (the larger of 2 runs each, in turn): ` +
      `velto ${idlePercent.toFixed(2)} % (${most('velto', 'frames')} animation frames asked for), floor ${most('floor', 'percent').toFixed(2)} % ` +
      `(goal: under 0.5 %) ${idlePercent < 0.5 ? 'ok' : 'MISSED'}`);
  } finally {
    await browser.close();
    await nginx.stop();
    fs.rmSync(temp, {recursive: true, force: true});
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});

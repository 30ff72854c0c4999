// The browser version in the three engines of phones — Chromium, Firefox (Gecko) and WebKitGTK
// (the WebKit of every iOS browser) — and, for what needs a phone's screen and touches, Chromium at
// a phone's viewport (390 × 844, three device pixels a CSS pixel, touch).
//   In every engine: scripted lives in the page give the native game's transcripts byte for byte;
//   diamonds survive a reload and a damaged value is reported; the game's debug lines go to the
//   console as debug lines and its errors as errors, which alone window.velto.errors() holds;
//   served by nginx as in production, the page offers its home-screen icons, and after one visit
//   it opens without a network to its splash screen, which says 联网失败 and keeps asking; the
//   first screens' SVG pictures, which the page draws from their shapes, look as the engine draws
//   them.
//   In Chromium: every SVG picture of the content, drawn from its shapes, looks as the browser draws it; the start of a life played with touches gives the native transcript and tree of
//   the same presses, laid out where the game puts it; the first frame's labels, drawn as text,
//   look as their glyph pictures do; the start screen and the introduction work with touches; the
//   start-up switch is asked over HTTPS across origins.
// Each test's name starts with its engine, so a failure says which engine it was.
//
//   node tests/web/page-test.js --web build-web/site --velto build/velto --switch build/velto-switch
//
// Exits 77 (skipped) where there is no Chromium, saying why. Screenshots go to --shots DIR.
'use strict';

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {spawn, execFileSync} = require('child_process');
const {test, describe, before, after} = require('node:test');
const web = require('./browser');

const options = {};
for (let i = 2; i + 1 < process.argv.length; i += 2)
  options[process.argv[i].replace(/^--/, '')] = path.resolve(process.argv[i + 1]);
const tests = path.resolve(__dirname, '..');
const shots = options.shots || fs.mkdtempSync(path.join(os.tmpdir(), 'velto-shots-'));
const nginxConf = path.join(tests, '..', 'server', 'nginx', 'velto-web.conf');

const chromium = web.chromiumOrSkip();
for (const [name, file] of [['web', path.join(options.web || '', 'index.html')], ['velto', options.velto], ['switch', options.switch]])
  if (!options[name] || !fs.existsSync(file))
    throw new Error(`--${name}: ${file} is not there (build it first: ./test builds both)`);

let server, browser, temp, switchProcess, switchPort, spki;

// A free data folder of the native game, and a fresh name for the page's storage.
let folders = 0;
const dataDir = () => fs.mkdtempSync(path.join(temp, 'data-'));
const storeName = (what) => `${what}-${++folders}`;
const query = (params) => new URLSearchParams(params).toString();

// The page opened at the phone's viewport with these parameters; resolves once its first frame
// is drawn (or its scripted run is over).
async function open(params, {waitFor = 'ready'} = {}) {
  const page = await web.phonePage(browser);
  await page.goto(`${server.url}/index.html?${query(params)}`);
  await page.waitForFunction(`window.velto && window.velto.${waitFor === 'ready' ? 'firstFrame !== null' : 'scriptTranscript !== undefined'}`,
    {timeout: 60000});
  return page;
}

// The path of the one visible button bound to handler, from the page's tree (as `press` finds it).
async function pathOf(page, handler) {
  const lines = (await page.evaluate(() => window.velto.dump())).split('\n');
  const found = lines.filter((l) => l.split('\t').some((f) => f === `press=${handler}` || f.startsWith(`press=${handler} `) ||
    f.endsWith(`.${handler}`) || f.includes(`.${handler} `)));
  assert.strictEqual(found.length, 1, `one visible button for ${handler}, found ${found.length}`);
  return found[0].split('\t')[0];
}

async function rect(page, elementPath) {
  return page.evaluate((p) => window.velto.rect(p), elementPath);
}

// A tap of a finger at the middle of what the element draws, then frames for the game to see it.
async function tap(page, elementPath) {
  const r = await rect(page, elementPath);
  await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
  await web.frames(page, 3);
}

async function tapHandler(page, handler) {
  await tap(page, await pathOf(page, handler));
}

const transcript = (page) => page.evaluate(() => window.velto.transcript());

// The page's session so far, written down by the page (window.velto.recording()), played by the
// native game headless in a folder of its own: it prints what the page printed.
async function replaysNatively(page, args = []) {
  const [recording, printed] = await page.evaluate(() => [window.velto.recording(), window.velto.transcript()]);
  const file = path.join(temp, `recording-${++folders}.txt`);
  fs.writeFileSync(file, recording);
  const native = web.runNative(options.velto, ['--headless', '--data-dir', dataDir(), ...args, '--script', file]);
  assert.strictEqual(native.code, 0, `${native.err}\nthe recording:\n${recording}`);
  assert.strictEqual(native.out, printed, `the page's recording plays natively to another transcript; the recording:\n${recording}`);
  return recording;
}
const dump = (page) => page.evaluate(() => window.velto.dump());

// The native transcripts the scripted lives in every engine must print: each script played twice
// in one data folder (a first life, then a second in the same store).
const SCRIPTS = ['scripts/whole-life.txt', 'scripts/trading-life.txt'];
const natives = {};

before(async () => {
  temp = fs.mkdtempSync(path.join(os.tmpdir(), 'velto-web-'));
  for (const script of SCRIPTS) {
    const data = dataDir();
    natives[script] = ['first', 'second'].map(() => {
      const native = web.runNative(options.velto, ['--headless', '--start-screen', 'Main', '--seed', '7', '--data-dir', data,
        '--script', path.join(tests, script)]);
      assert.strictEqual(native.code, 0, `native ${script}: ${native.err}`);
      return native.out;
    });
  }
  assert.ok(natives[SCRIPTS[0]][0].includes('\tsprite='), 'the whole life\'s transcript holds the dumped tree');
  // The switch's own certificate: Chromium trusts exactly its key, and verifies everything else.
  execFileSync('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes', '-days', '2',
    '-subj', '/CN=localhost', '-addext', 'subjectAltName=DNS:localhost,IP:127.0.0.1',
    '-keyout', path.join(temp, 'key.pem'), '-out', path.join(temp, 'cert.pem')], {stdio: 'ignore'});
  const der = execFileSync('openssl', ['x509', '-in', path.join(temp, 'cert.pem'), '-pubkey', '-noout']);
  const key = execFileSync('openssl', ['pkey', '-pubin', '-outform', 'der'], {input: der});
  spki = require('crypto').createHash('sha256').update(key).digest('base64');
  switchProcess = spawn(options.switch, ['--answer', path.join(tests, '..', 'server', 'answer.json'), '--cert', path.join(temp, 'cert.pem'),
    '--key', path.join(temp, 'key.pem'), '--host', '127.0.0.1', '--port', '0'], {stdio: ['ignore', 'pipe', 'inherit']});
  switchPort = await new Promise((resolve, reject) => {
    let out = '';
    switchProcess.stdout.on('data', (d) => {
      out += d;
      const m = /listening on [^\s]*:(\d+)/.exec(out) || /port (\d+)/.exec(out);
      if (m)
        resolve(Number(m[1]));
    });
    switchProcess.on('exit', (code) => reject(new Error(`velto-switch ended (${code}): ${out}`)));
  });
  fs.writeFileSync(path.join(temp, 'switch.json'), JSON.stringify({
    switchUrl1: `https://127.0.0.1:${switchPort}/velto.php`, switchUrl2: `https://localhost:${switchPort}/velto.php`}));
  server = await web.serve({'/': options.web, '/tests/': tests, '/run/': temp});
  browser = await web.launch(chromium, [`--ignore-certificate-errors-spki-list=${spki}`]);
});

after(async () => {
  if (browser)
    await browser.close();
  if (server)
    await server.close();
  if (switchProcess)
    switchProcess.kill();
  if (temp)
    fs.rmSync(temp, {recursive: true, force: true});
});

// Resolves once check() resolves true, asking every 100 ms; fails after ms with what.
async function until(check, ms, what) {
  const end = Date.now() + ms;
  while (!(await check())) {
    if (Date.now() > end)
      assert.fail(`waited ${ms} ms: ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// The PNG's width and height from its header.
const pngSize = (bytes) => {
  assert.strictEqual(bytes.toString('latin1', 1, 4), 'PNG', 'a PNG');
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
};

for (const engine of ['chromium', 'firefox', 'webkit']) {
  describe(engine, () => {
    let browserOf = null;
    before(async () => {
      const missing = web.missingEngines()[engine];
      assert.ok(!missing, `${engine}: ${missing} (scripts/setup-deps installs it)`);
      browserOf = await web.startEngine(engine);
    });
    after(async () => {
      if (browserOf)
        await browserOf.close();
    });
    const openTab = async (params, ready = 'window.velto && window.velto.firstFrame !== null') => {
      const tab = await browserOf.open(`${server.url}/index.html?${query(params)}`);
      await tab.waitFor(ready);
      return tab;
    };

    // Chromium compares every picture of the content (below).
    if (engine !== 'chromium') test(`${engine}: the first screens' SVG pictures drawn from their shapes look as the engine draws them`, async () => {
      const tab = await openTab({'start-screen': 'Main', 'seed': '7', 'data-dir': storeName(`vector-${engine}`)});
      const first = ['Sprites/UI/Background.svg', 'Sprites/UI/Age.svg', 'Sprites/UI/Coin.svg', 'Sprites/UI/NextYear.svg', 'Sprites/tab_btn_normal.svg',
        'Sprites/tab_btn_selected.svg', 'Sprites/比特币.svg', 'Sprites/土鸡.svg', 'Sprites/智能机.svg', 'Sprites/Stock/Stock1.svg', 'Sprites/Launcher/Logo.svg'];
      // At their own size: drawn smaller or larger as an image, these engines may scale the
      // picture's pixels rather than draw it again.
      const compared = await compareVectors((...a) => tab.evaluate(...a), [...contentPictures(first), ...VECTOR_FIXTURES], [1]);
      assert.strictEqual(compared.length, first.length + VECTOR_FIXTURES.length, `${engine}: every picture compared`);
      assertDrawnAlike(engine, compared, {mean: 1, far: 0.01});
      await tab.close();
    });

    test(`${engine}: scripted lives in the page print the native transcripts byte for byte, a second life in the same store too`, async () => {
      for (const script of SCRIPTS) {
        const name = storeName(`scripted-${engine}`);
        for (const [round, native] of natives[script].entries()) {
          const tab = await openTab({'start-screen': 'Main', 'seed': '7', 'data-dir': name, 'script': `/tests/${script}`},
            'window.velto && window.velto.scriptTranscript !== undefined');
          const [code, scripted, errors] = await tab.evaluate(() => window.velto.finished.then((c) => [c, window.velto.scriptTranscript, window.velto.errors()]));
          assert.strictEqual(code, 0, `${engine}: ${script} in the page: ${errors}`);
          assert.strictEqual(scripted, native, `${engine}: ${script}, ${round ? 'second' : 'first'} life: the page's transcript differs from the native one`);
          await tab.close();
        }
      }
    });

    test(`${engine}: diamonds set before a reload are there after it; a damaged value is reported`, async () => {
      const name = storeName(`reload-${engine}`);
      const tab = await openTab({'start-screen': 'Launcher', 'data-dir': name});
      await tab.evaluate((n) => {
        localStorage.setItem(`${n}/zhuanshiNum`, '100');
        localStorage.setItem(`${n}/tuixiuAge`, 'lots');
      }, name);
      await tab.reload();
      await tab.waitFor('window.velto && window.velto.firstFrame !== null');
      assert.match(await tab.evaluate(() => window.velto.dump()), /zhuanshiInfo\/Text\ttext=100\n/, `${engine}: the diamonds after the reload`);
      assert.match(await tab.evaluate(() => window.velto.transcript()),
        /Setting tuixiuAge in the browser's storage holds "lots", which is not a whole number; it is read as absent \(the default\)\./);
      await tab.close();
    });

    test(`${engine}: the game's debug lines go to the console as debug lines, its errors as errors, and errors() holds the errors only`, async () => {
      // The console is listened to from the first frame on; the start text and the market are
      // closed and a year is run with the keys the game takes (Escape closes the dialog in front,
      // Space presses 下一年), which writes the year's market lines.
      const tab = await openTab({'start-screen': 'Main', 'seed': '7', 'data-dir': storeName(`log-${engine}`)});
      const said = await tab.evaluate(() => new Promise((resolve) => {
        const heard = [];
        for (const level of ['debug', 'log', 'info', 'warn', 'error'])
          console[level] = (text) => heard.push([level, String(text)]);
        const key = (k) => window.dispatchEvent(new KeyboardEvent('keydown', {key: k, bubbles: true}));
        const after = (n, f) => (n ? requestAnimationFrame(() => after(n - 1, f)) : f());
        key('Escape');
        after(3, () => {
          key('Escape');
          after(3, () => {
            key(' ');
            after(5, () => resolve({heard, dump: window.velto.dump(), errors: window.velto.errors()}));
          });
        });
      }));
      assert.match(said.dump, /CurrentAge\ttext=21\n/, `${engine}: the year ran`);
      const lines = said.heard.filter(([, text]) => /^huowu:/.test(text));
      assert.ok(lines.length >= 5, `${engine}: the year's market lines reached the console: ${JSON.stringify(said.heard)}`);
      assert.deepStrictEqual([...new Set(lines.map(([level]) => level))], ['debug'], `${engine}: the market lines are debug lines`);
      assert.strictEqual(said.errors, '', `${engine}: no errors`);
      await tab.close();

      // A first screen that does not exist: the game says so and does not start.
      const broken = await openTab({'start-screen': 'NoSuchScreen', 'data-dir': storeName(`log-${engine}`)}, 'window.velto && window.velto.errors()');
      assert.strictEqual(await broken.evaluate(() => window.velto.errors()), 'velto: content/scenes/NoSuchScreen.json: cannot be read (no such file?)',
        `${engine}: errors() holds the error alone`);
      await broken.close();
    });

    test(`${engine}: served by nginx: the home-screen icons; after one visit the page opens offline to its splash screen, says 联网失败 and keeps asking`, async () => {
      const nginx = await web.startNginx(nginxConf, options.web, temp);
      let stopped = false;
      try {
        const address = `${nginx.url}/?${query({'data-dir': storeName(`offline-${engine}`)})}`;
        const tab = await browserOf.open(address);
        await tab.waitFor('window.velto && window.velto.firstFrame !== null');
        // The icons, as the page and its manifest name them: PNGs of their sizes, one maskable.
        const icons = await tab.evaluate(async () => {
          const touch = document.querySelector('link[rel="apple-touch-icon"]').href;
          const manifest = await (await fetch(document.querySelector('link[rel="manifest"]').href)).json();
          const size = (src) => new Promise((resolve) => {
            const image = new Image();
            image.onload = () => resolve([image.naturalWidth, image.naturalHeight]);
            image.onerror = () => resolve(null);
            image.src = new URL(src, location.href).href;
          });
          const out = [['apple-touch-icon', await size(touch), touch, '180x180', 'image/png']];
          for (const icon of manifest.icons)
            out.push([icon.purpose, await size(icon.src), icon.src, icon.sizes, icon.type]);
          return out;
        });
        // The code comes as the build's brotli copy to an engine that takes brotli, as its gzip copy
        // to one that takes only gzip, and the same bytes either way.
        const code = await tab.evaluate(async () => {
          const src = [...document.scripts].map((s) => s.src).find((s) => /\.js$/.test(s));
          const response = await fetch(src, {cache: 'no-store'});
          return {name: new URL(src).pathname.slice(1), encoding: response.headers.get('content-encoding'), text: await response.text()};
        });
        assert.ok(['br', 'gzip'].includes(code.encoding), `${engine}: ${code.name} came as ${code.encoding}`);
        if (engine === 'chromium')
          assert.strictEqual(code.encoding, 'br', `${engine}: ${code.name} came as its brotli copy`);
        assert.ok(code.text === fs.readFileSync(path.join(options.web, code.name), 'utf8'), `${engine}: ${code.name} arrived whole`);
        const pngs = icons.filter(([, , , , type]) => type === 'image/png');
        assert.deepStrictEqual(pngs.map(([purpose, , , sizes]) => `${purpose} ${sizes}`).sort(),
          ['any 192x192', 'any 512x512', 'apple-touch-icon 180x180', 'maskable 512x512'], `${engine}: the icons`);
        for (const [purpose, drawn, src, sizes] of pngs) {
          assert.deepStrictEqual(drawn, sizes.split('x').map(Number), `${engine}: ${purpose} icon ${src}`);
          const file = path.join(options.web, new URL(src, nginx.url).pathname.slice(1));
          assert.deepStrictEqual(pngSize(fs.readFileSync(file)), drawn, `${engine}: ${src} is a PNG of its size`);
        }
        // The service worker has kept the version.
        await until(() => tab.evaluate(() => navigator.serviceWorker.getRegistration()
          .then((r) => !!(r && r.active && r.active.state === 'activated'))), 30000, `${engine}: the service worker is active`);

        await nginx.stop();
        stopped = true;
        await tab.reload();
        await tab.waitFor('window.velto && window.velto.firstFrame !== null', 30000);
        const start = await tab.evaluate(() => window.velto.transcript());
        assert.match(start, /^screen Splash\n/, `${engine}: the splash screen opened offline`);
        assert.match(await tab.evaluate(() => window.velto.dump()), /\tsprite=Sprites\/Launcher\/Splash\n/, `${engine}: the splash screen is shown`);
        await tab.waitFor('window.velto.overlay().includes("联网失败")', 20000);
        const asked = (text) => (text.match(/^GetSplash$/mg) || []).length;
        const before = asked(await tab.evaluate(() => window.velto.transcript()));
        await tab.waitFor(`(window.velto.transcript().match(/^GetSplash$/mg) || []).length > ${before}`, 10000);
        assert.strictEqual(await tab.evaluate(() => window.velto.errors()), '', `${engine}: no errors offline`);
        await tab.close();
      } finally {
        if (!stopped)
          await nginx.stop();
      }
    });
  });
}

// Chromium: the build says which pictures are opaque in every pixel (the page then leaves the
// canvas colour out under a background), and it says what the browser itself draws.
test('chromium: the pictures the build calls opaque are those the browser draws opaque in every pixel', async () => {
  const page = await open({'start-screen': 'Main', 'seed': '7', 'data-dir': storeName('opaque')});
  const called = await page.evaluate(() => window.velto.opaque());
  const content = path.join(options.web, '..', 'content');
  const walk = (dir) => fs.readdirSync(dir, {withFileTypes: true})
    .flatMap((e) => (e.isDirectory() ? walk(path.join(dir, e.name)) : [path.join(dir, e.name)]));
  const drawn = [];
  for (const file of walk(path.join(content, 'Sprites')).filter((f) => /\.(svg|webp)$/.test(f))) {
    const type = file.endsWith('.svg') ? 'image/svg+xml' : 'image/webp';
    const whole = await page.evaluate(async (address) => {
      const image = new Image();
      image.src = address;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.naturalWidth;
      canvas.height = image.naturalHeight;
      const ctx = canvas.getContext('2d', {willReadFrequently: true});
      ctx.drawImage(image, 0, 0);
      const d = ctx.getImageData(0, 0, canvas.width, canvas.height).data;
      for (let i = 3; i < d.length; i += 4)
        if (d[i] !== 255)
          return false;
      return true;
    }, `data:${type};base64,${fs.readFileSync(file).toString('base64')}`);
    if (whole)
      drawn.push('/content/' + path.relative(content, file).split(path.sep).join('/'));
  }
  assert.ok(drawn.includes('/content/Sprites/UI/Background.svg') && drawn.length < 40, `the opaque pictures: ${drawn}`);
  assert.deepStrictEqual(called, drawn.sort());
  await page.close();
});

// The page draws the game's SVG pictures from their shapes (vector.js) rather than through an SVG
// document each; what it draws must be what the engine's own SVG drawing draws, at the size the
// game screen shows a goods picture on a phone, as it is and larger. Each picture drawn both ways
// in the page: [name, scale, the mean of each pixel's largest difference in a channel, the share
// of pixels that differ by more than 32 in one]; null where the page does not read the picture.
const content = () => path.join(options.web, '..', 'content');
const svg = (body, size = 'width="100" height="80" viewBox="0 0 100 80"') => `<svg xmlns="http://www.w3.org/2000/svg" ${size}>${body}</svg>`;
// Pictures with what the content does not use yet, beside the content's own.
const VECTOR_FIXTURES = [
  ['polyline, scale and skew-free transforms, even-odd', svg('<g transform="translate(10 5) scale(0.8)"><polyline points="0 0 60 70 90 10" fill="none" stroke="#e5484d" stroke-width="6" stroke-linejoin="bevel"/>' +
    '<path d="M10 10 h60 v50 h-60 z M25 25 h30 v20 h-30 z" fill="#45b4bf" fill-rule="evenodd"/></g>')],
  ['a gradient in user space, a radial one in a wide box, stop opacity', svg('<defs><linearGradient id="u" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="100" y2="80">' +
    '<stop offset="0" stop-color="red"/><stop offset="60%" stop-color="#00f" stop-opacity="0.5"/></linearGradient>' +
    '<radialGradient id="r"><stop offset="0" stop-color="#fff"/><stop offset="1" stop-color="#1f2d3a"/></radialGradient></defs>' +
    '<rect width="100" height="40" fill="url(#u)"/><ellipse cx="50" cy="60" rx="45" ry="15" fill="url(#r)"/>')],
  ['groups seen through an opacity, a filled and stroked shape too, dashes', svg('<g opacity="0.5"><rect x="10" y="10" width="50" height="50" fill="#f5b83d"/>' +
    '<g opacity="0.5"><circle cx="50" cy="40" r="25" fill="#1f2d3a"/></g></g>' +
    '<rect x="50" y="20" width="40" height="40" rx="8" fill="#45b4bf" stroke="#1f2d3a" stroke-width="6" opacity="0.6"/>' +
    '<line x1="5" y1="75" x2="95" y2="75" stroke="#e5484d" stroke-width="3" stroke-dasharray="6 3 2"/>')],
  ['arcs, curves and a gradient in a curved box', svg('<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#eaf6f7"/><stop offset="1" stop-color="#45b4bf"/></linearGradient></defs>' +
    '<path d="M10 70 A40 30 20 0 1 90 70 C90 90 10 90 10 70 Z" fill="url(#g)" stroke="#1f2d3a" stroke-width="2"/>')],
  ['a view box of another shape than the picture, shapes past its edges', svg('<circle cx="50" cy="50" r="40" fill="#45b4bf"/>' +
    '<rect x="-40" y="70" width="180" height="50" fill="#1f2d3a"/>', 'width="100" height="60" viewBox="0 0 100 100"')],
  ['a polygon with a lone coordinate at its end, a gradient in its box', svg('<defs><linearGradient id="g" x2="1" y2="1"><stop offset="0" stop-color="#e5484d"/>' +
    '<stop offset="1" stop-color="#1f2d3a"/></linearGradient></defs><polygon points="10 10 70 10 40 70 99" fill="url(#g)"/>')],
];
const contentPictures = (only) => {
  const walk = (dir) => fs.readdirSync(dir, {withFileTypes: true})
    .flatMap((e) => (e.isDirectory() ? walk(path.join(dir, e.name)) : [path.join(dir, e.name)]));
  return walk(path.join(content(), 'Sprites')).filter((f) => f.endsWith('.svg')).map((f) => path.relative(content(), f).split(path.sep).join('/'))
    .filter((name) => !only || only.includes(name)).map((name) => [name, fs.readFileSync(path.join(content(), name), 'utf8')]);
};
async function compareVectors(evaluate, pictures, scales) {
  return evaluate(async (list, scales) => {
    const out = [];
    for (const [name, text] of list) {
      const picture = window.VeltoVector.read(text);
      if (!picture) {
        out.push([name, null]);
        continue;
      }
      const image = new Image();
      image.src = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(text);
      await image.decode();
      for (const scale of scales) {
        const w = Math.max(1, Math.round(picture.width * scale)), h = Math.max(1, Math.round(picture.height * scale));
        // Drawn with a margin around, which must stay empty.
        const m = 6;
        const drawn = (draw) => {
          const canvas = document.createElement('canvas');
          canvas.width = w + 2 * m;
          canvas.height = h + 2 * m;
          const ctx = canvas.getContext('2d', {willReadFrequently: true});
          draw(ctx);
          return ctx.getImageData(0, 0, w + 2 * m, h + 2 * m).data;
        };
        const browserDrew = drawn((ctx) => ctx.drawImage(image, m, m, w, h));
        const pageDrew = drawn((ctx) => {
          ctx.translate(m, m);
          window.VeltoVector.draw(ctx, picture, w, h);
        });
        let sum = 0, far = 0;
        for (let i = 0; i < browserDrew.length; i += 4) {
          let most = 0;
          for (let k = 0; k < 4; ++k)
            most = Math.max(most, Math.abs(browserDrew[i + k] - pageDrew[i + k]));
          sum += most;
          far += most > 32 ? 1 : 0;
        }
        out.push([name, scale, sum / (w * h), far / (w * h)]);
      }
    }
    return out;
  }, pictures, scales);
}
// Edges may be smoothed a little otherwise (a shape's edge across a pixel), nothing more: each
// engine's own SVG drawing is the measure (WebKit's smooths edges a little more otherwise than its
// canvas does).
function assertDrawnAlike(engine, compared, {mean, far}) {
  assert.deepStrictEqual(compared.filter((c) => c[1] === null).map((c) => c[0]), [], `${engine}: pictures the page does not draw from their shapes`);
  assert.deepStrictEqual(compared.filter((c) => c[1] !== null && !(c[2] < mean && c[3] < far)), [], `${engine}: pictures drawn otherwise than the browser draws them`);
}

// Chromium: every SVG picture of the content, at three sizes; what the page does not read, the
// browser draws.
test('chromium: the SVG pictures drawn from their shapes look as the browser draws them', async () => {
  const page = await open({'start-screen': 'Main', 'seed': '7', 'data-dir': storeName('vector')});
  const compared = await compareVectors((...a) => page.evaluate(...a), [...contentPictures(), ...VECTOR_FIXTURES], [0.37, 1, 2.7]);
  assertDrawnAlike('chromium', compared, {mean: 1, far: 0.005});

  // What it does not read, the browser draws (as an image): text, styles, references, masks,
  // entities, other units, a missing size, something after the picture.
  const others = await page.evaluate((list) => list.map((text) => window.VeltoVector.read(text) === null), [
    svg('<text x="10" y="20">价格</text>'), svg('<rect width="10" height="10" style="fill:red"/>'), svg('<rect width="10" height="10" class="a"/>'),
    svg('<defs><rect id="a" width="5" height="5"/></defs><use href="#a"/>'), svg('<rect width="10" height="10" fill="url(#none)"/>'),
    svg('<rect width="10" height="10" fill="&#x23;fff"/>'), svg('<rect width="10%" height="10" fill="red"/>'),
    svg('<rect width="10" height="10" fill="currentColor"/>'), svg('<rect width="10" height="10" fill="notacolour"/>'),
    svg('<rect width="10" height="10" transform="skewX(10)"/>'), svg('<mask id="m"/><rect width="10" height="10"/>'),
    svg('<rect width="10" height="10"><title>t</title></rect>'), svg('<circle r="5"/>', 'viewBox="0 0 10 10"'), svg('') + '<rect/>',
    '<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10">', 'not a picture',
  ]);
  assert.deepStrictEqual(others.map((unreadable, i) => unreadable ? -1 : i).filter((i) => i >= 0), [], 'read though it should not be');
  await page.close();
});

// Chromium at the phone's viewport, with touches.
test('chromium: a life started with touches: start text closed, goods bought with the slider, a year advanced; the layout', async () => {
  const page = await open({'start-screen': 'Main', 'seed': '7', 'data-dir': storeName('touch')});
  // The first frame is drawn whole: every picture the screen shows was decoded before it, while
  // the pictures no screen has shown yet may still wait.
  const atFirstFrame = await page.evaluate(() => window.velto.firstFramePictures);
  const shown = [...(await dump(page)).matchAll(/\tsprite=([^\t\n]*)/g)].map((m) => m[1]);
  assert.ok(shown.length >= 10, `the game screen shows its pictures (${shown.length})`);
  for (const sprite of new Set(shown)) {
    const files = Object.keys(atFirstFrame).filter((p) => p.startsWith(`/content/${sprite}.`));
    assert.strictEqual(files.length, 1, `one file for ${sprite}`);
    assert.strictEqual(atFirstFrame[files[0]], 'ready', `${sprite} at the first frame`);
  }
  // The build saw this start's first screen, so its pictures were decoded from the moment the
  // content was there: no frame before the first had to wait for one of them.
  assert.deepStrictEqual(await page.evaluate(() => window.velto.firstFrameWaits), [], 'the first frame waited for pictures');
  // Nor did it measure a character of its labels that had not been measured ahead, at the size it
  // measured it; and nothing was measured ahead at a size it did not use.
  const text = await page.evaluate(() => window.velto.firstFrameText);
  assert.deepStrictEqual(text.late, [], 'the first frame measured characters the page had not measured ahead');
  assert.ok(text.ahead.length >= 5, `sizes measured ahead: ${text.ahead}`);
  assert.deepStrictEqual(text.ahead, text.measured, 'the sizes measured ahead are the first frame\'s');
  // What the first screen does not show came after its first frame: the later pack was asked for
  // once the frame was drawn, and its pictures (the introduction's, the dating art) were not there.
  const laterAt = await page.evaluate(() => performance.getEntriesByType('resource').filter((e) => /\/velto\.later\.[0-9a-f]+\.data$/.test(e.name))
    .map((e) => e.startTime));
  assert.strictEqual(laterAt.length, 1, 'the later pack was fetched once');
  assert.ok(laterAt[0] >= await page.evaluate(() => window.velto.firstFrame), 'the later pack was asked for after the first frame');
  for (const picture of ['/content/Sprites/bg.svg', '/content/Sprites/lihui10.svg', '/content/Sprites/行情.webp'])
    assert.strictEqual(atFirstFrame[picture], 'later', `${picture} at the first frame`);
  await page.waitForFunction(() => window.velto.pictures()['/content/Sprites/lihui10.svg'] !== 'later', {timeout: 20000});
  await tapHandler(page, 'startInfoClose');
  await tapHandler(page, 'hangqingClose');
  await tap(page, 'TouZiListItem[2]');
  await page.screenshot({path: path.join(shots, 'buy-dialog.png')});
  // The slider's handle dragged past the track's right end: the most that can be bought.
  const slider = await rect(page, 'BuyDialog/Card/mSlider');
  const y = slider.y + slider.height / 2;
  await page.touchscreen.touchStart(slider.x + slider.width * 0.4, y);
  await web.frames(page, 2);
  for (const f of [0.6, 0.8, 1.0, 1.1]) {
    await page.touchscreen.touchMove(slider.x + slider.width * f, y);
    await web.frames(page, 1);
  }
  await page.touchscreen.touchEnd();
  await web.frames(page, 3);
  await tapHandler(page, 'OnOk');
  await tapHandler(page, 'nextYear');
  await tapHandler(page, 'hangqingClose');

  const native = web.runNative(options.velto, ['--headless', '--start-screen', 'Main', '--seed', '7', '--data-dir', dataDir(),
    '--script', path.join(__dirname, 'touch-start.txt')]);
  assert.strictEqual(native.code, 0, native.err);
  assert.strictEqual((await transcript(page)) + (await dump(page)), native.out, 'the touched life differs from the pressed one');
  assert.match(native.out, /mCashText\ttext=/);

  // The screenshot: the canvas letterboxed in the phone's screen at its pixel ratio, the top bar and
  // the 下一年 button drawn where the screen puts them.
  const file = path.join(shots, 'game-screen.png');
  await page.screenshot({path: file});
  const shot = web.readPng(fs.readFileSync(file));
  assert.deepStrictEqual([shot.width, shot.height], [390 * 3, 844 * 3]);
  const near = (rgb, want, what) => assert.ok(rgb.every((v, i) => Math.abs(v - want[i]) <= 24), `${what}: ${rgb} is not near ${want}`);
  const px = (x, y) => shot.pixel(x * 3, y * 3);
  near(px(2, 2), [0x10, 0x18, 0x1e], 'the bar above the canvas');
  near(px(195, 842), [0x10, 0x18, 0x1e], 'the bar below the canvas');
  // Nothing but the bars' colour in them: a picture's shapes end at its own edges (the background's
  // circles reach past the canvas in the picture's own units).
  const canvas = await rect(page, 'Canvas');
  for (const [from, to] of [[0, canvas.y * 3 - 1], [(canvas.y + canvas.height) * 3 + 1, 844 * 3]]) {
    for (let y = Math.ceil(from); y < to; y += 3) {
      for (let x = 0; x < 390 * 3; x += 3)
        near(shot.pixel(x, y), [0x10, 0x18, 0x1e], `the bars beside the canvas at (${x}, ${y}) device pixels`);
    }
  }
  const button = await rect(page, 'BottomBar/NextYearButton');
  const bar = await rect(page, 'Canvas/TopBar');
  assert.ok(button.y > 844 * 0.75 && button.x > 390 * 0.5, `下一年 at the bottom right (${JSON.stringify(button)})`);
  assert.ok(bar.y < 844 * 0.3 && bar.width > 390 * 0.8, `the top bar across the top (${JSON.stringify(bar)})`);
  // The button is the accent colour where its label is not; just outside it, it is not.
  near(px(button.x + button.width * 0.9, button.y + button.height * 0.5), [0x45, 0xb4, 0xbf], '下一年 button');
  assert.ok(px(button.x + button.width * 0.9, button.y + button.height + 6)[0] > 0x80, 'below the 下一年 button is not the button');
  // The top bar is a white card over the canvas's background.
  near(px(bar.x + bar.width * 0.6, bar.y + 6), [0xff, 0xff, 0xff], 'the top bar card');
  assert.notDeepStrictEqual(px(bar.x + bar.width * 0.6, bar.y - 4), px(bar.x + bar.width * 0.6, bar.y + 6), 'the top bar has an edge');
  assert.deepStrictEqual(page.velto.errors, []);
  // The touches, the slider's drag and the years, written down by the page, play again natively.
  assert.match(await replaysNatively(page), /\nevent touch \d+ move \d+ \d+\n/);
  await page.close();
});

// A label's characters are drawn as text in the first frame that shows them and copied from their
// glyph pictures after that: the two must give the same pixels, in the game's fonts and in a font
// the browser picks by language (where a phone has none of the game's, it falls back so).
test('chromium: the first frame\'s labels, drawn as text, look exactly as their glyph pictures do when the frame is drawn again', async () => {
  for (const fonts of [null, 'sans-serif']) {
    const page = await web.phonePage(browser);
    // Without motion the screen stands still from its first frame on, so a frame drawn again later
    // shows the same.
    await page.emulateMediaFeatures([{name: 'prefers-reduced-motion', value: 'reduce'}]);
    // The canvas as the first frame left it, read before anything else is drawn; the page's font
    // stack replaced as the page's code is set up.
    await page.evaluateOnNewDocument((stack) => {
      let velto, library;
      Object.defineProperty(window, 'velto', {configurable: true, get: () => velto, set: (v) => {
        velto = v;
        v.ready.then(() => {
          const c = document.getElementById('canvas');
          window.firstFramePixels = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        });
      }});
      Object.defineProperty(window, 'Velto', {configurable: true, get: () => library, set: (v) => {
        library = v;
        if (stack)
          library.FONTS = stack;
      }});
    }, fonts);
    await page.goto(`${server.url}/index.html?${query({'start-screen': 'Main', 'seed': '7', 'data-dir': storeName('glyphs')})}`);
    await page.waitForFunction(() => window.firstFramePixels, {timeout: 60000});
    const differ = await page.evaluate(() => {
      window.velto.frames(1, true);
      const c = document.getElementById('canvas'), now = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      const first = window.firstFramePixels;
      let pixels = 0, at = null;
      for (let i = 0; i < now.length; i += 4) {
        if (now[i] !== first[i] || now[i + 1] !== first[i + 1] || now[i + 2] !== first[i + 2]) {
          at = at || [(i / 4) % c.width, Math.floor(i / 4 / c.width)];
          ++pixels;
        }
      }
      return {pixels, at};
    });
    assert.strictEqual(differ.pixels, 0, `${fonts || 'the game\'s fonts'}: the frame drawn again differs from the first in ${differ.pixels} pixels, the first at ${differ.at}`);
    assert.deepStrictEqual(page.velto.errors, []);
    await page.close();
  }
});

test('chromium: on a phone of another size the first screen\'s characters are measured ahead at the sizes its first frame measures them', async () => {
  // The build saw the game screen at the test's phone (390 × 844, three device pixels a CSS pixel):
  // here the letterbox's scale is another, and the page works the sizes out from it.
  const page = await browser.newPage();
  await page.setViewport({width: 360, height: 780, deviceScaleFactor: 2, isMobile: true, hasTouch: true});
  await page.goto(`${server.url}/index.html?${query({'start-screen': 'Main', 'seed': '7', 'data-dir': storeName('sizes')})}`);
  await page.waitForFunction('window.velto && window.velto.firstFrame !== null', {timeout: 60000});
  const text = await page.evaluate(() => window.velto.firstFrameText);
  assert.deepStrictEqual(text.late, [], 'the first frame measured characters the page had not measured ahead');
  assert.deepStrictEqual(text.ahead, text.measured, 'the sizes measured ahead are the first frame\'s');
  assert.ok(!text.ahead.includes('52 1'), `the sizes of the test's phone: ${text.ahead}`);
  await page.close();
});

test('chromium: the start screen\'s upgrade bought with touches is there after a reload; the introduction reads on with a tap', async () => {
  const name = storeName('reload');
  const page = await open({'start-screen': 'Launcher', 'data-dir': name});
  await page.evaluate((n) => {
    localStorage.setItem(`${n}/zhuanshiNum`, '100');
    localStorage.setItem(`${n}/tuixiuAge`, 'lots');
  }, name);
  await page.reload();
  await page.waitForFunction('window.velto && window.velto.firstFrame !== null');
  assert.match(await dump(page), /zhuanshiInfo\/Text\ttext=100\n/);
  assert.match(await transcript(page), /Setting tuixiuAge in the browser's storage holds "lots", which is not a whole number; it is read as absent \(the default\)\./);
  await page.screenshot({path: path.join(shots, 'start-screen.png')});
  await tapHandler(page, 'goumai');
  await tapHandler(page, 'goumaiNum 3');
  assert.match(await dump(page), /zhuanshiInfo\/Text\ttext=90\n/);
  await page.reload();
  await page.waitForFunction('window.velto && window.velto.firstFrame !== null');
  assert.match(await dump(page), /zhuanshiInfo\/Text\ttext=90\n/, 'the diamonds after the reload');
  assert.strictEqual(await page.evaluate((n) => localStorage.getItem(`${n}/cangkuNum`), name), '1');
  // A first start: the start button plays the introduction, which reads on with a tap.
  await tapHandler(page, 'OnStart');
  const first = (await dump(page)).match(/Story0\/Box\/mText\ttext=([^\n]*)/);
  assert.ok(first, 'the introduction is shown');
  await page.screenshot({path: path.join(shots, 'story.png')});
  const r = await rect(page, 'Canvas');
  await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
  await web.frames(page, 3);
  const second = (await dump(page)).match(/Story0\/Box\/mText\ttext=([^\n]*)/);
  assert.ok(second && second[1] !== first[1], 'a tap reads the next line of the introduction');
  await page.close();
});

test('chromium: the splash screen asks the start-up switch over HTTPS from the page and goes on to the start screen', async () => {
  const page = await open({'config': '/run/switch.json', 'data-dir': storeName('switch')});
  await page.waitForFunction(() => window.velto.transcript().includes('screen Launcher'), {timeout: 20000})
    .catch(async () => assert.fail(`no start screen; the transcript:\n${await transcript(page)}`));
  assert.match(await transcript(page), /^screen Splash\n/);
  assert.ok(!/GetSplash Error/.test(await transcript(page)), await transcript(page));
  // The switch's answers as the page got them, played again natively without the switch.
  assert.match(await replaysNatively(page, ['--config', path.join(temp, 'switch.json')]), /\nanswer \{/);
  await page.close();
});

test('chromium: the code\'s second part, held back, is fetched there and then when the game needs a function of it; the page plays on', async () => {
  const rest = fs.readdirSync(options.web).find((f) => /^velto\.rest\.[0-9a-f]{12}\.wasm$/.test(f));
  assert.ok(rest, 'the build split the code (velto.rest.HASH.wasm)');
  // A context of its own: no service worker of another test's visit answers for the network.
  const context = await browser.createBrowserContext();
  const page = await web.phonePage(context);
  // The page's own request for it, once the first frame is drawn, gets no answer until the end.
  await page.setRequestInterception(true);
  const asked = [];
  page.on('request', (request) => {
    if (request.url().endsWith(`/${rest}`) && asked.push(request) === 1)
      return;
    request.continue();
  });
  // Not until the page's load event: the first frame may come before it, and the request held then
  // holds the event back too.
  await page.goto(`${server.url}/index.html?${query({'start-screen': 'Main', 'seed': '7', 'data-dir': storeName('rest')})}`,
    {waitUntil: 'domcontentloaded'});
  await page.waitForFunction('window.velto && window.velto.firstFrame !== null', {timeout: 60000});
  await until(() => asked.length >= 1, 10000, 'the second part is asked for once the first frame is drawn');
  // dump() runs code no first frame runs. (What the page does on its own just after its first frame
  // may already have needed a function of the second part, and fetched it there and then.)
  assert.match(await page.evaluate(() => window.velto.dump()), /StartInfo\/CloseButton/, 'the game screen\'s tree');
  assert.strictEqual(asked.length, 2, 'the second part was fetched there and then, once');
  await tap(page, 'StartInfo/CloseButton');
  await tap(page, 'HangqingInfo/CloseButton');
  assert.doesNotMatch(await page.evaluate(() => window.velto.dump()), /StartInfo/, 'the start text is closed');
  // The held answer comes at last, and changes nothing.
  await asked[0].continue();
  await page.evaluate(() => new Promise((r) => setTimeout(r, 200)));
  assert.strictEqual(await page.evaluate(() => window.velto.errors()), '', 'no errors');
  assert.deepStrictEqual(page.velto.errors, [], 'no page errors');
  await context.close();
});

test('chromium: a screen that shows a picture of the later pack before the pack is there is drawn once it comes, with nothing touched', async () => {
  const pack = fs.readdirSync(options.web).find((f) => /^velto\.later\.[0-9a-f]{12}\.data$/.test(f));
  assert.ok(pack, 'the build packed the later content (velto.later.HASH.data)');
  const context = await browser.createBrowserContext();
  const page = await web.phonePage(context);
  await page.setRequestInterception(true);
  const held = [];
  page.on('request', (request) => (request.url().endsWith(`/${pack}`) ? held.push(request) : request.continue()));
  // Not until the load event, which the held request can hold back (as above).
  await page.goto(`${server.url}/index.html?${query({'start-screen': 'Main', 'seed': '7', 'data-dir': storeName('held-later')})}`,
    {waitUntil: 'domcontentloaded'});
  await page.waitForFunction('window.velto && window.velto.firstFrame !== null', {timeout: 60000});
  await until(() => held.length >= 1, 10000, 'the later pack is asked for once the first frame is drawn');
  await tapHandler(page, 'startInfoClose');
  await tapHandler(page, 'hangqingClose');
  // The consumption menu shows pictures of the later pack: its frames wait for them, the canvas
  // keeps the game screen, and nothing is due once its opening has run.
  await tapHandler(page, 'xiaofeiOpen');
  await page.evaluate(() => new Promise((r) => setTimeout(r, 600)));
  const canvas = () => page.evaluate(() => document.getElementById('canvas').toDataURL());
  const waiting = await canvas();
  assert.strictEqual(await page.evaluate(() => window.velto.pictures()['/content/Sprites/Xiaofei/lvyou.svg']), 'later');
  await held[0].continue();
  await until(async () => (await canvas()) !== waiting, 10000, 'the menu drawn once its pictures came');
  assert.strictEqual(await page.evaluate(() => window.velto.errors()), '', 'no errors');
  await context.close();
});

test('chromium: a new version is fetched in the background, and used from the next start on, never mixed with the open one', async () => {
  // Version A is the build; version B the same files under a new page and worker, as the next
  // build puts them on the server.
  const site = fs.mkdtempSync(path.join(temp, 'site-'));
  for (const f of fs.readdirSync(options.web))
    fs.copyFileSync(path.join(options.web, f), path.join(site, f));
  const nginx = await web.startNginx(nginxConf, site, temp);
  const context = await browser.createBrowserContext();
  try {
    const address = `${nginx.url}/?${query({'start-screen': 'Launcher', 'data-dir': storeName('versions')})}`;
    const version = (page) => page.evaluate(() => (document.querySelector('meta[name="velto-build"]') || {}).content || 'A');
    const active = (page) => page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r && r.active && r.active.state));
    const first = await context.newPage();
    await first.goto(address);
    await first.waitForFunction('window.velto && window.velto.firstFrame !== null', {timeout: 60000});
    await until(async () => (await active(first)) === 'activated', 30000, 'version A\'s worker is active');

    const worker = fs.readFileSync(path.join(site, 'sw.js'), 'utf8');
    const oldPage = /const PAGE = "([^"]+)"/.exec(worker)[1];
    const html = fs.readFileSync(path.join(site, 'index.html'), 'utf8').replace('<title>', '<meta name="velto-build" content="B">\n<title>');
    fs.writeFileSync(path.join(site, 'index.html'), html);
    fs.writeFileSync(path.join(site, 'index.b0b0b0b0b0b0.html'), html);
    for (const f of ['index.html', 'index.b0b0b0b0b0b0.html', 'sw.js'])
      for (const copy of ['gz', 'br'])
        fs.rmSync(path.join(site, `${f}.${copy}`), {force: true});
    fs.writeFileSync(path.join(site, 'sw.js'), worker.replace(/const VERSION = "[^"]+"/, 'const VERSION = "b0b0b0b0b0b0"')
      .replaceAll(oldPage, 'index.b0b0b0b0b0b0.html'));

    // The open page, reloaded, is still version A (every file of it from A's worker), while B's
    // worker installs beside it and waits.
    await first.reload();
    await first.waitForFunction('window.velto && window.velto.firstFrame !== null', {timeout: 60000});
    assert.strictEqual(await version(first), 'A', 'the reloaded page is still the open version');
    await until(() => first.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => !!(r && r.waiting))), 30000,
      'version B\'s worker waits beside A\'s');
    const scripts = await first.evaluate(() => [...document.scripts].map((s) => s.src.split('/').pop()));
    assert.deepStrictEqual(scripts, [...fs.readFileSync(path.join(options.web, 'index.html'), 'utf8').matchAll(/<script src="([^"]+)"/g)].map((m) => m[1]));
    await first.close();

    // The next start, once no page of A is open: version B.
    await until(async () => {
      const probe = await context.newPage();
      await probe.goto(address);
      const b = (await version(probe)) === 'B';
      await probe.close();
      return b;
    }, 30000, 'the next start is version B');
    const next = await context.newPage();
    await next.goto(address);
    await next.waitForFunction('window.velto && window.velto.firstFrame !== null', {timeout: 60000});
    assert.strictEqual(await next.evaluate(() => window.velto.errors()), '');
    assert.deepStrictEqual(await next.evaluate(() => caches.keys()), ['velto-b0b0b0b0b0b0'], 'version A\'s files are gone');
    await next.close();
  } finally {
    await context.close();
    await nginx.stop();
  }
});

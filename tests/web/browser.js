// What the browser test and the web benchmarks share: the system's Chromium found and started
// headless through the DevTools protocol (puppeteer-core, which downloads no browser), a static
// server for the built page on loopback, a phone's viewport, and a PNG reader for screenshots.
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const {execFileSync} = require('child_process');

// The phone the page is opened on: 390 × 844 CSS pixels at three device pixels each, with touch.
const PHONE = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

// Chromium: $VELTO_CHROMIUM, else the first of the usual names on PATH. null when there is none.
function findChromium() {
  if (process.env.VELTO_CHROMIUM)
    return process.env.VELTO_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome', 'google-chrome-stable']) {
    for (const dir of (process.env.PATH || '').split(path.delimiter)) {
      const file = path.join(dir || '.', name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch (e) {
        // not here
      }
    }
  }
  return null;
}

// puppeteer-core from tests/web/node_modules (scripts/setup-deps installs it with npm ci).
function puppeteer() {
  try {
    return require(path.join(__dirname, 'node_modules', 'puppeteer-core'));
  } catch (e) {
    return null;
  }
}

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json', '.txt': 'text/plain; charset=utf-8',
  '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};

// Serves folders on 127.0.0.1 at a free port: mounts maps a URL prefix ("/", "/tests/") to a
// folder. Files only, no listings, nothing outside the folders. Resolves with {url, close}.
function serve(mounts) {
  const prefixes = Object.keys(mounts).sort((a, b) => b.length - a.length);
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    const prefix = prefixes.find((p) => url.startsWith(p));
    const root = prefix && path.resolve(mounts[prefix]);
    const file = root && path.resolve(root, '.' + path.sep + url.slice(prefix.length));
    if (!file || (file !== root && !file.startsWith(root + path.sep)) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404, {'Content-Type': 'text/plain'});
      res.end('not found');
      return;
    }
    res.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store'});
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({url: `http://127.0.0.1:${server.address().port}`, close: () => new Promise((r) => server.close(r))});
    });
  });
}

// Starts Chromium headless with an empty profile of its own. extraArgs: more flags.
async function launch(chromium, extraArgs = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'velto-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required', ...extraArgs];
  // Chromium will not start as root with its sandbox; a user's test keeps it.
  if (process.getuid && process.getuid() === 0)
    args.push('--no-sandbox');
  const browser = await puppeteer().launch({executablePath: chromium, headless: true, userDataDir: profile, args,
    defaultViewport: PHONE});
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return browser;
}

// A new page at the phone's viewport that keeps what the page says on its console and its errors.
async function phonePage(browser) {
  const page = await browser.newPage();
  await page.setViewport(PHONE);
  page.velto = {console: [], errors: []};
  page.on('console', (m) => page.velto.console.push(m.text()));
  page.on('pageerror', (e) => page.velto.errors.push(String(e && e.message || e)));
  return page;
}

// The next n frames of the page (the game handles events in its frames).
function frames(page, n = 2) {
  return page.evaluate((count) => new Promise((resolve) => {
    const next = (k) => (k === 0 ? resolve() : requestAnimationFrame(() => next(k - 1)));
    next(count);
  }), n);
}

// Reads an 8-bit RGB or RGBA PNG (as Chromium's screenshots are): {width, height, pixel(x, y)}.
function readPng(bytes) {
  let at = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at), type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0)
        throw new Error('a PNG of a kind this reader does not take');
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels, out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? out[y * stride + x - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + x] = v & 255;
    }
  }
  return {width, height, pixel: (x, y) => {
    const i = (Math.round(y) * width + Math.round(x)) * channels;
    return [out[i], out[i + 1], out[i + 2]];
  }};
}

// The native game's output for a script (velto --headless), as a test compares it.
function runNative(velto, args) {
  try {
    return {code: 0, out: execFileSync(velto, args, {encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe']})};
  } catch (e) {
    return {code: e.status, out: String(e.stdout || ''), err: String(e.stderr || '')};
  }
}

module.exports = {PHONE, findChromium, puppeteer, serve, launch, phonePage, frames, readPng, runNative};

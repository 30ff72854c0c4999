// What the browser test and the web benchmarks share: the system's browsers found and started —
// Chromium headless through the DevTools protocol and Firefox headless through WebDriver BiDi (both
// by puppeteer-core, which downloads no browser), WebKitGTK's MiniBrowser under Xvfb through its
// WebDriver (WebKitWebDriver) — each opening pages the same way (engine.open), a static server for
// the built page on loopback, a phone's viewport, and a PNG reader for screenshots.
'use strict';

const fs = require('fs');
const http = require('http');
const net = require('net');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const {execFileSync, spawn} = require('child_process');

// The phone the page is opened on: 390 × 844 CSS pixels at three device pixels each, with touch.
const PHONE = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

// The first of these programs on PATH (and in the system's sbin folders), or null.
function findProgram(names) {
  const dirs = [...(process.env.PATH || '').split(path.delimiter), '/usr/sbin', '/sbin'];
  for (const name of names) {
    for (const dir of dirs) {
      const file = path.join(dir || '.', name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        if (fs.statSync(file).isFile())
          return file;
      } catch (e) {
        // not here
      }
    }
  }
  return null;
}

// Chromium: $VELTO_CHROMIUM, else the first of the usual names on PATH. null when there is none.
function findChromium() {
  return process.env.VELTO_CHROMIUM || findProgram(['chromium', 'chromium-browser', 'google-chrome', 'google-chrome-stable']);
}

// Firefox: $VELTO_FIREFOX, else Debian's firefox-esr or a firefox on PATH. null when there is none.
function findFirefox() {
  return process.env.VELTO_FIREFOX || findProgram(['firefox-esr', 'firefox']);
}

// WebKitGTK: its WebDriver, the MiniBrowser it drives ($VELTO_WEBKIT_BROWSER, else Debian's) and
// Xvfb for its window: {driver, browser, xvfb}, or null without one of them.
function findWebKit() {
  const driver = process.env.VELTO_WEBKIT_DRIVER || findProgram(['WebKitWebDriver']);
  let browser = process.env.VELTO_WEBKIT_BROWSER || null;
  if (!browser) {
    for (const lib of ['/usr/lib', ...(() => {
      try {
        return fs.readdirSync('/usr/lib').filter((d) => d.endsWith('-linux-gnu')).map((d) => `/usr/lib/${d}`);
      } catch (e) {
        return [];
      }
    })()]) {
      const file = path.join(lib, 'webkit2gtk-4.1', 'MiniBrowser');
      if (fs.existsSync(file)) {
        browser = file;
        break;
      }
    }
  }
  const xvfb = findProgram(['Xvfb']);
  return driver && browser && xvfb ? {driver, browser, xvfb} : null;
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

// A free port on loopback, for a server the test starts itself.
function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const port = probe.address().port;
      probe.close(() => resolve(port));
    });
  });
}

// A page in one of the engines, used the same way whatever drives it:
//   evaluate(fn, ...args)   runs fn in the page with JSON arguments; resolves with its (awaited) value
//   waitFor(expression, ms) resolves once the expression (JavaScript text) is true in the page
//   goto(url), reload()     loads the page (again); resolves once its document has loaded
//   close()
class PuppeteerTab {
  constructor(page) {
    this.page = page;
  }
  evaluate(fn, ...args) { return this.page.evaluate(fn, ...args); }
  async waitFor(expression, ms = 60000) {
    await this.page.waitForFunction(expression, {timeout: ms, polling: 100});
  }
  async goto(url) { await this.page.goto(url); }
  async reload() { await this.page.reload(); }
  close() { return this.page.close(); }
}

// WebDriver's classic protocol over HTTP, as WebKitWebDriver speaks it; one window, so one page at
// a time.
class WebDriverTab {
  constructor(call) {
    this.call = call;
  }
  async evaluate(fn, ...args) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${fn.toString()}).apply(null, ${JSON.stringify(args)}))
        .then((v) => done({value: v === undefined ? null : v}), (e) => done({error: String(e && e.stack || e)}));`;
    const answer = await this.call('POST', 'execute/async', {script, args: []});
    if (answer.error)
      throw new Error(answer.error);
    return answer.value;
  }
  async waitFor(expression, ms = 60000) {
    const end = Date.now() + ms;
    for (;;) {
      let ok = false;
      try {
        ok = await this.evaluate(new Function(`return !!(${expression});`));
      } catch (e) {
        // the page is loading: ask again
      }
      if (ok)
        return;
      if (Date.now() > end)
        throw new Error(`waited ${ms} ms for ${expression}`);
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  async goto(url) { await this.call('POST', 'url', {url}); }
  async reload() { await this.call('POST', 'refresh', {}); }
  async close() { await this.call('POST', 'url', {url: 'about:blank'}); }
}

// Starts an engine headless (WebKit: under an Xvfb of its own) with an empty profile of its own:
// 'chromium', 'firefox' or 'webkit'. Resolves with {name, open(url) → tab, close()}; extraArgs are
// more of Chromium's flags. Throws when the engine is not installed.
async function startEngine(name, {extraArgs = []} = {}) {
  if (name === 'chromium') {
    const browser = await launch(findChromium(), extraArgs);
    return {name, browser, open: async (url) => {
      const page = await phonePage(browser);
      await page.goto(url);
      return new PuppeteerTab(page);
    }, close: () => browser.close()};
  }
  if (name === 'firefox') {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'velto-firefox-'));
    const browser = await puppeteer().launch({browser: 'firefox', executablePath: findFirefox(), headless: true, userDataDir: profile,
      defaultViewport: {width: PHONE.width, height: PHONE.height}});
    return {name, browser, open: async (url) => {
      const page = await browser.newPage();
      await page.goto(url);
      return new PuppeteerTab(page);
    }, close: async () => {
      await browser.close();
      fs.rmSync(profile, {recursive: true, force: true});
    }};
  }
  if (name === 'webkit') {
    const webkit = findWebKit();
    const xvfb = spawn(webkit.xvfb, ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
      {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
    const display = await new Promise((resolve, reject) => {
      let said = '';
      xvfb.stdio[3].on('data', (d) => {
        said += d;
        if (said.includes('\n'))
          resolve(said.trim());
      });
      xvfb.on('exit', (code) => reject(new Error(`Xvfb ended (${code})`)));
    });
    const port = await freePort();
    const driver = spawn(webkit.driver, [`--port=${port}`], {stdio: 'ignore', env: {...process.env, DISPLAY: `:${display}`}});
    const stop = () => {
      driver.kill();
      xvfb.kill();
    };
    const request = async (method, where, body) => {
      // A driver that stops answering fails the test in two minutes, not at the test's end.
      const r = await fetch(`http://127.0.0.1:${port}${where}`, {method, headers: {'Content-Type': 'application/json'},
        body: body === undefined ? undefined : JSON.stringify(body), signal: AbortSignal.timeout(130000)});
      const answer = await r.json();
      if (answer.value && answer.value.error)
        throw new Error(`WebKitWebDriver ${where}: ${answer.value.error}: ${answer.value.message}`);
      return answer.value;
    };
    let session = null;
    for (let tries = 0; !session; ++tries) {
      try {
        session = (await request('POST', '/session', {capabilities: {alwaysMatch: {
          'webkitgtk:browserOptions': {binary: webkit.browser, args: ['--automation']}}}})).sessionId;
      } catch (e) {
        // the driver is still starting
        if (tries > 100) {
          stop();
          throw e;
        }
        await new Promise((r) => setTimeout(r, 100));
      }
    }
    await request('POST', `/session/${session}/timeouts`, {script: 120000});
    await request('POST', `/session/${session}/window/rect`, {width: PHONE.width, height: PHONE.height}).catch(() => {});
    const tab = new WebDriverTab((method, what, body) => request(method, `/session/${session}/${what}`, body));
    return {name, open: async (url) => {
      await tab.goto(url);
      return tab;
    }, close: async () => {
      await request('DELETE', `/session/${session}`).catch(() => {});
      stop();
    }};
  }
  throw new Error(`no engine ${name}`);
}

// nginx serving the page's folder by the production server block (server/nginx/velto-web.conf) on a
// free port of loopback, over plain HTTP (a loopback address is a secure origin to every engine, so
// the service worker is allowed): the block's listen, certificate, root and log lines are swapped
// for the test's, the rest is used as it stands. Resolves with {url, stop()}; stop() waits until
// nginx has ended.
async function startNginx(conf, site, temp) {
  const nginx = findProgram(['nginx']);
  if (!nginx)
    throw new Error('no nginx (scripts/setup-deps installs Debian\'s)');
  const port = await freePort();
  const swaps = [
    [/^\s*listen\s+443\s+ssl;\s*$/m, `    listen 127.0.0.1:${port};`],
    [/^\s*listen\s+\[::\]:443\s+ssl;\s*$/m, ''],
    [/^\s*root\s+\/srv\/velto-web;\s*$/m, `    root ${site};`],
    [/^\s*access_log\s+[^;]+;\s*$/m, '    access_log off;'],
  ];
  let block = fs.readFileSync(conf, 'utf8');
  for (const [at, to] of swaps) {
    if (!at.test(block))
      throw new Error(`${conf}: no line ${at} to run it on loopback`);
    block = block.replace(at, to);
  }
  block = block.replace(/^\s*ssl_[a-z_]+\s+[^;]+;\s*$/mg, '');
  const dir = fs.mkdtempSync(path.join(temp, 'nginx-'));
  const mime = fs.existsSync('/etc/nginx/mime.types') ? 'include /etc/nginx/mime.types;' : '';
  const runAs = process.getuid && process.getuid() === 0 ? 'user root;' : '';
  // The brotli copies are sent by nginx's brotli static module (Debian's, which its own
  // configuration loads; this one loads it itself).
  const brotli = '/usr/lib/nginx/modules/ngx_http_brotli_static_module.so';
  if (/^\s*brotli_static\s/m.test(block) && !fs.existsSync(brotli))
    throw new Error(`${conf} sends brotli copies, but there is no ${brotli} (scripts/setup-deps installs libnginx-mod-http-brotli-static)`);
  fs.writeFileSync(path.join(dir, 'nginx.conf'), `${runAs}
${fs.existsSync(brotli) ? `load_module ${brotli};` : ''}
daemon off;
worker_processes 1;
pid ${dir}/nginx.pid;
error_log stderr warn;
events { worker_connections 64; }
http {
  ${mime}
  default_type application/octet-stream;
  client_body_temp_path ${dir}/body;
  proxy_temp_path ${dir}/proxy;
  fastcgi_temp_path ${dir}/fastcgi;
  uwsgi_temp_path ${dir}/uwsgi;
  scgi_temp_path ${dir}/scgi;
${block}
}
`);
  const child = spawn(nginx, ['-p', dir, '-c', path.join(dir, 'nginx.conf')], {stdio: ['ignore', 'ignore', 'pipe']});
  let said = '';
  child.stderr.on('data', (d) => { said += d; });
  const ended = new Promise((resolve) => child.on('exit', resolve));
  const url = `http://127.0.0.1:${port}`;
  for (let tries = 0; ; ++tries) {
    const up = await new Promise((resolve) => {
      const socket = net.connect(port, '127.0.0.1', () => {
        socket.end();
        resolve(true);
      });
      socket.on('error', () => resolve(false));
    });
    if (up)
      break;
    if (child.exitCode !== null || tries > 200)
      throw new Error(`nginx did not start: ${said}`);
    await new Promise((r) => setTimeout(r, 25));
  }
  return {url, stop: async () => {
    child.kill('SIGTERM');
    await ended;
  }};
}

// Which engines this machine has, each with why it has not: {chromium: null | 'why not', ...}.
// For a test that needs Chromium: its path, or, without Chromium or puppeteer-core, a line saying
// what is missing and the exit status ctest counts as skipped (77).
function chromiumOrSkip() {
  const chromium = findChromium();
  if (!chromium) {
    console.log('skipped: no Chromium on PATH (scripts/setup-deps installs Debian\'s chromium; VELTO_CHROMIUM names another)');
    process.exit(77);
  }
  if (!puppeteer()) {
    console.log('skipped: puppeteer-core is not installed in tests/web (scripts/setup-deps installs it with npm ci)');
    process.exit(77);
  }
  return chromium;
}

function missingEngines() {
  return {
    chromium: findChromium() ? null : 'no Chromium on PATH (VELTO_CHROMIUM names another)',
    firefox: findFirefox() ? null : 'no firefox-esr or firefox on PATH (VELTO_FIREFOX names another)',
    webkit: findWebKit() ? null : 'no WebKitWebDriver, MiniBrowser (webkit2gtk-driver) or Xvfb',
  };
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
  }, opaque: () => {
    // Whether every pixel is opaque: one without alpha is.
    for (let i = 3; channels === 4 && i < out.length; i += 4)
      if (out[i] !== 255)
        return false;
    return true;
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

module.exports = {PHONE, findChromium, chromiumOrSkip, findFirefox, findWebKit, findProgram, missingEngines, freePort, puppeteer, serve, launch,
  phonePage, startEngine, startNginx, frames, readPng, runNative};

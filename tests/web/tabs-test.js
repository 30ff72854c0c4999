// Two tabs of the browser version on one store (the same data-dir in the page's storage): a change
// of the progress runs only in the tab that holds the page's cross-tab lock, against what the
// storage holds then, so two tabs cannot both spend one balance; and a tab shows what another one
// changed as soon as the storage event says so.
//
//   node tests/web/tabs-test.js --web build-web/site
//
// Exits 77 (skipped) where there is no Chromium, saying why.
'use strict';

const assert = require('assert');
const path = require('path');
const {test, before, after} = require('node:test');
const web = require('./browser');

const options = {};
for (let i = 2; i + 1 < process.argv.length; i += 2)
  options[process.argv[i].replace(/^--/, '')] = path.resolve(process.argv[i + 1]);

const chromium = web.chromiumOrSkip();

let server, browser;

before(async () => {
  server = await web.serve({'/': options.web});
  browser = await web.launch(chromium);
});

after(async () => {
  if (browser)
    await browser.close();
  if (server)
    await server.close();
});

async function openTab(store) {
  const page = await web.phonePage(browser);
  await page.goto(`${server.url}/index.html?start-screen=Launcher&data-dir=${store}`);
  await page.waitForFunction('window.velto && window.velto.firstFrame !== null', {timeout: 60000});
  return page;
}

// Runs frames of the game now (a tab that is not in front gets none of its own).
const step = (page, n = 3) => page.evaluate((count) => window.velto.frames(count), n);

// The text the label at the end of path shows, from the page's tree.
async function label(page, tail) {
  const line = (await page.evaluate(() => window.velto.dump())).split('\n').find((l) => l.split('\t')[0].endsWith(tail));
  assert.ok(line, `no visible label ${tail}`);
  const text = line.split('\t').find((f) => f.startsWith('text='));
  return text ? text.slice(5) : '';
}

// A tap at the middle of the element, with frames for the game to see it.
async function tap(page, tail) {
  const found = (await page.evaluate(() => window.velto.dump())).split('\n').map((l) => l.split('\t')[0]).filter((p) => p.endsWith(tail));
  assert.strictEqual(found.length, 1, `one visible ${tail}`);
  const r = await page.evaluate((p) => window.velto.rect(p), found[0]);
  await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
  await step(page);
}

const holdsLock = (page) => page.evaluate(() => Module['storeLock'].held);

test('two tabs on one store cannot both spend one balance', async () => {
  const store = 'tabs-' + Date.now();
  const a = await openTab(store);
  await a.evaluate((s) => localStorage.setItem(s + '/zhuanshiNum', '10'), store);
  await a.reload();
  await a.waitForFunction('window.velto && window.velto.firstFrame !== null && Module.storeLock.held', {timeout: 60000});
  assert.strictEqual(await label(a, 'zhuanshiInfo/Text'), '10');
  await tap(a, 'UpgradeButton');

  // A second tab on the same store comes to the front: it takes the lock, the first lets it go.
  const b = await openTab(store);
  await b.waitForFunction('Module.storeLock.held', {timeout: 10000});
  assert.strictEqual(await holdsLock(a), false, 'the tab behind has let the lock go');
  assert.strictEqual(await label(b, 'zhuanshiInfo/Text'), '10');

  // The tab in front buys a warehouse place with the 10 diamonds; the one behind shows it as soon
  // as it hears of the change.
  await tap(b, 'UpgradeButton');
  await tap(b, 'landi3/BuyButton');
  assert.strictEqual(await label(b, 'tishiInfo/Text'), '购买成功，仓库容量+1');
  await step(a);
  assert.strictEqual(await label(a, 'zhuanshiInfo/Text'), '0', 'the storage event showed the other tab the balance');
  assert.strictEqual(await label(a, 'landi3/info'), '已增加：1个');

  // Back in front, the first tab takes the lock again and buys against what the storage holds:
  // the 10 diamonds it first showed are spent already.
  await a.bringToFront();
  await a.waitForFunction('Module.storeLock.held', {timeout: 10000});
  assert.strictEqual(await holdsLock(b), false);
  await tap(a, 'landi2/BuyButton');
  assert.strictEqual(await label(a, 'tishiInfo/Text'), '钻石不足，请充值后尝试！');
  await tap(a, 'tishiInfo/CloseButton');

  // A tab that has let the lock go (its window lost the focus) changes nothing, and says so.
  await a.evaluate(() => window.dispatchEvent(new Event('blur')));
  assert.strictEqual(await holdsLock(a), false);
  await tap(a, 'landi3/BuyButton');
  assert.strictEqual(await label(a, 'tishiInfo/Text'), '存档失败：本次进度未能保存，请检查存储空间后重试。');
  assert.strictEqual(await label(a, 'zhuanshiInfo/Text'), '0');

  const stored = await a.evaluate((s) => [localStorage.getItem(s + '/zhuanshiNum'), localStorage.getItem(s + '/cangkuNum'),
    localStorage.getItem(s + '/chushiCoin')], store);
  assert.deepStrictEqual(stored, ['0', '1', null], 'one upgrade for the 10 diamonds, in all');
  assert.deepStrictEqual(a.velto.errors.concat(b.velto.errors), []);
});

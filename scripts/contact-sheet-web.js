// The browser half of scripts/contact-sheet: opens the built page (WEBDIR) once per state of
// SCRIPTS/plan.json in headless Chromium at a phone's viewport, lets the state's script run on the
// page, and keeps a screenshot of the canvas as OUT/NAME.png.
//   node scripts/contact-sheet-web.js WEBDIR SCRIPTS OUT
'use strict';

const fs = require('fs');
const path = require('path');
const {findChromium, launch, phonePage, serve} = require('../tests/web/browser.js');

async function main() {
  const [webDir, scripts, out] = process.argv.slice(2);
  if (!webDir || !scripts || !out) {
    console.error('usage: node scripts/contact-sheet-web.js WEBDIR SCRIPTS OUT');
    process.exit(2);
  }
  const chromium = findChromium();
  if (!chromium) {
    console.error('contact-sheet: no Chromium on PATH (scripts/setup-deps installs it)');
    process.exit(1);
  }
  const plan = JSON.parse(fs.readFileSync(path.join(scripts, 'plan.json'), 'utf8'));
  const server = await serve({'/': webDir, '/scripts/': scripts});
  const browser = await launch(chromium);
  try {
    for (const state of plan) {
      const page = await phonePage(browser);
      await page.evaluateOnNewDocument((dataDir, settings) => {
        for (const [key, value] of Object.entries(settings))
          localStorage.setItem(dataDir + '/' + key, String(value));
      }, state.params['data-dir'], state.settings);
      const query = new URLSearchParams(state.params).toString();
      await page.goto(`${server.url}/index.html?${query}`);
      const code = await page.evaluate(() => window.velto.finished);
      if (code !== 0)
        console.error(`contact-sheet: ${state.name} on the page ended with ${code}: ${await page.evaluate(() => String(window.velto.errors()))}`);
      // The last frame of the script is on the canvas; give the browser a frame to show it.
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      await page.screenshot({path: path.join(out, `${state.name}.png`)});
      await page.close();
    }
  } finally {
    await browser.close();
    await server.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});

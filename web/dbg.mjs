import puppeteer from 'puppeteer-core';
import { serve } from '/work/wt/page/web/serve.mjs';
const server = await serve(process.argv[2], 0);
const b = await puppeteer.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox','--headless=new'] });
const p = await b.newPage();
await p.goto(`http://127.0.0.1:${server.address().port}/`);
await p.click('button[data-program=gen_normal]');
await new Promise(r=>setTimeout(r,500));
for (const k of JSON.parse(process.argv[3])) { if (k.length>1) await p.keyboard.press(k); else await p.keyboard.type(k); }
await new Promise(r=>setTimeout(r,300));
console.log(await p.evaluate(() => window.samplesPage.screenText().split('\n').slice(0,12).join('\n')));
await b.close(); server.close();

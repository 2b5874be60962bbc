// The three browser engines, each behind the same few calls, for the page's
// test: launch() gives a browser with its name, its version, open(url) and
// close(). open() loads the URL in a tab, which types a string key by key,
// presses a key or a chord (Enter, ArrowLeft, Control+d), clicks what a CSS
// selector picks, evaluates a function in the page with one argument that
// crosses as JSON, and at close() tells the errors the page met and the URLs
// it asked for. Chromium through playwright-core; firefox-esr and WebKitGTK
// through WebDriver (webdriver.mjs).
import {launchChromium} from './chromium.mjs';
import {launchFirefox, launchWebKit} from './webdriver.mjs';

async function launchChromiumTabs() {
  const {browser, close} = await launchChromium();
  return {
    name: 'chromium',
    version: browser.browser().version(),
    open: async (url) => {
      const page = await browser.newPage();
      const errors = [];
      const requests = [];
      page.on('console', (message) => {
        if (message.type() === 'error') errors.push(message.text());
      });
      page.on('pageerror', (error) => errors.push(error.message));
      page.on('request', (request) => requests.push(request.url()));
      await page.goto(url);
      return {
        type: (text) => page.keyboard.type(text),
        press: (chord) => page.keyboard.press(chord),
        click: (selector) => page.click(selector),
        evaluate: (fn, argument) => page.evaluate(fn, argument),
        close: async () => {
          await page.close();
          return {errors, requests};
        },
      };
    },
    close,
  };
}

export const engines = [launchChromiumTabs, launchFirefox, launchWebKit];

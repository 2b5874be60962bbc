// Firefox and WebKitGTK through W3C WebDriver, with one tab each: firefox-esr,
// headless, through WebDriver BiDi, which it speaks itself over a WebSocket;
// WebKitGTK's MiniBrowser through WebKitWebDriver, classic WebDriver over
// HTTP, on a virtual X server of its own. The two protocols share the key
// and pointer actions and the call of a function in the page, so each tab
// types, clicks and evaluates through the same code. Each browser starts in
// a fresh profile, asking nothing of the network by itself.
import {spawn} from 'node:child_process';
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:net';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import WebSocket from 'ws';
import {sleep, waitFor} from './chromium.mjs';

// A child process that ends with this one. stop() asks it to end, and ends
// it where it has not within ten seconds (Orca may hang as it quits).
export function start(command, args, options) {
  const child = spawn(command, args, options);
  const end = () => child.kill();
  process.on('exit', end);
  const exited = new Promise((resolve) => child.on('exit', resolve));
  return {
    child,
    stop: async () => {
      process.off('exit', end);
      child.kill();
      const hung = setTimeout(() => child.kill('SIGKILL'), 10000);
      await exited;
      clearTimeout(hung);
    },
  };
}

// What a stream says, gathered: said() is all of it so far.
export function listen(stream) {
  let text = '';
  stream.on('data', (data) => {
    text += data;
  });
  return () => text;
}

// WebDriver's code points for the keys that the page's test presses.
const keyValues = {
  Enter: '\uE007',
  Backspace: '\uE003',
  Delete: '\uE017',
  Control: '\uE009',
  Shift: '\uE008',
  PageUp: '\uE00E',
  PageDown: '\uE00F',
  End: '\uE010',
  Home: '\uE011',
  ArrowLeft: '\uE012',
  ArrowUp: '\uE013',
  ArrowRight: '\uE014',
  ArrowDown: '\uE015',
};
const keyboard = (actions) => [{type: 'key', id: 'keyboard', actions}];
const stroke = (values) => [
  ...values.map((value) => ({type: 'keyDown', value})),
  ...values.toReversed().map((value) => ({type: 'keyUp', value})),
];

// A tab over a protocol's two commands: call(function's source, argument),
// which gives what the function's promise gives, as a string; and
// perform(actions). The function called, and its argument and result, cross
// as JSON.
function tab(protocol) {
  const evaluate = async (fn, argument) =>
    JSON.parse(
      await protocol.call(
        `async (json) => JSON.stringify(await (${fn})(JSON.parse(json)) ?? null)`,
        JSON.stringify(argument ?? null),
      ),
    );
  return {
    evaluate,
    type: (text) =>
      protocol.perform(keyboard([...text].flatMap((key) => stroke([key])))),
    // A chord such as Control+d: each key down in turn, then up.
    press: (chord) =>
      protocol.perform(
        keyboard(stroke(chord.split('+').map((key) => keyValues[key] ?? key))),
      ),
    click: async (selector) => {
      const [x, y] = await evaluate((chosen) => {
        const box = document.querySelector(chosen).getBoundingClientRect();
        return [
          Math.round(box.x + box.width / 2),
          Math.round(box.y + box.height / 2),
        ];
      }, selector);
      await protocol.perform([
        {
          type: 'pointer',
          id: 'mouse',
          parameters: {pointerType: 'mouse'},
          actions: [
            {type: 'pointerMove', x, y, origin: 'viewport'},
            {type: 'pointerDown', button: 0},
            {type: 'pointerUp', button: 0},
          ],
        },
      ]);
    },
  };
}

// Firefox's services that reach out on their own turned off, and the rest
// refused: Firefox connects to nothing but this machine where the
// environment says MOZ_DISABLE_NONLOCAL_CONNECTIONS, which also lets the
// remote settings' server be a dummy that it never asks. Nor does it ask a
// server for its icon, which the page does not name: the page's policy would
// refuse it, and Firefox would say so in the page's console.
const firefoxPreferences = {
  'services.settings.server': 'data:,#remote-settings-dummy/v1',
  'media.gmp-manager.updateEnabled': false,
  'browser.chrome.site_icons': false,
};

// A fresh profile for firefox-esr, with those preferences and more.
export function firefoxProfile(more = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'conto-firefox-'));
  writeFileSync(
    join(profile, 'user.js'),
    Object.entries({...firefoxPreferences, ...more})
      .map(
        ([name, value]) =>
          `user_pref(${JSON.stringify(name)}, ` +
          `${JSON.stringify(value)});\n`,
      )
      .join(''),
  );
  return profile;
}

// firefox-esr, headless: the browser, as engines.mjs describes it.
export async function launchFirefox() {
  const profile = firefoxProfile();
  const firefox = start(
    'firefox-esr',
    [
      '--headless',
      '--no-remote',
      '--profile',
      profile,
      '--remote-debugging-port=0',
      'about:blank',
    ],
    {
      stdio: ['ignore', 'ignore', 'pipe'],
      env: {...process.env, MOZ_DISABLE_NONLOCAL_CONNECTIONS: '1'},
    },
  );
  const said = listen(firefox.child.stderr);
  const address = /WebDriver BiDi listening on (ws:\S+)/;
  await waitFor(
    said,
    'firefox-esr to say where its WebDriver BiDi listens',
    (text) => address.test(text),
  );
  const socket = new WebSocket(`${address.exec(said())[1]}/session`);
  await new Promise((resolve, reject) => {
    socket.once('open', resolve);
    socket.once('error', reject);
  });
  const pending = new Map();
  // The errors reported, each with the realm, one a page loaded, where it
  // came about: an error of the page before, which Firefox may report
  // after the next has loaded, is not the new page's.
  const errors = [];
  let requests = [];
  socket.on('message', (data) => {
    const message = JSON.parse(data);
    if (message.type === 'event') {
      if (
        message.method === 'log.entryAdded' &&
        message.params.level === 'error'
      ) {
        errors.push({
          realm: message.params.source.realm,
          text: message.params.text,
        });
      } else if (message.method === 'network.beforeRequestSent') {
        requests.push(message.params.request.url);
      }
      return;
    }
    const {resolve, reject} = pending.get(message.id);
    pending.delete(message.id);
    if (message.type === 'error') {
      reject(new Error(`firefox-esr: ${message.error}: ${message.message}`));
    } else {
      resolve(message.result);
    }
  });
  let sent = 0;
  const send = (method, params) =>
    new Promise((resolve, reject) => {
      sent += 1;
      pending.set(sent, {resolve, reject});
      socket.send(JSON.stringify({id: sent, method, params}));
    });
  const {capabilities} = await send('session.new', {capabilities: {}});
  await send('session.subscribe', {
    events: ['log.entryAdded', 'network.beforeRequestSent'],
  });
  const {
    contexts: [{context}],
  } = await send('browsingContext.getTree', {});
  const protocol = {
    call: async (functionDeclaration, argument) => {
      const {type, result, exceptionDetails} = await send(
        'script.callFunction',
        {
          functionDeclaration,
          awaitPromise: true,
          target: {context},
          arguments: [{type: 'string', value: argument}],
        },
      );
      if (type === 'exception') throw new Error(exceptionDetails.text);
      return result.value;
    },
    perform: (actions) => send('input.performActions', {context, actions}),
  };
  return {
    name: 'firefox-esr',
    version: capabilities.browserVersion,
    open: async (url) => {
      requests = [];
      await send('browsingContext.navigate', {context, url, wait: 'complete'});
      const {
        realms: [{realm}],
      } = await send('script.getRealms', {context, type: 'window'});
      return {
        ...tab(protocol),
        close: async () => ({
          errors: errors
            .filter((error) => error.realm === realm)
            .map((error) => error.text),
          requests,
        }),
      };
    },
    close: async () => {
      await send('session.end', {});
      socket.close();
      await firefox.stop();
      rmSync(profile, {recursive: true});
    },
  };
}

// A free port of 127.0.0.1.
const freePort = () =>
  new Promise((resolve) => {
    const server = createServer().listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      server.close(() => resolve(port));
    });
  });

// What the page reports to its listeners, which classic WebDriver cannot
// hear: its errors, and what it asked for, as Resource Timing tells it (a
// request that was refused or failed has no entry there). Errors before the
// first call here go unheard, and so would those after the page loads again.
const recordErrors = () => {
  const heard = [];
  window.addEventListener('error', (event) => heard.push(event.message));
  window.addEventListener('unhandledrejection', (event) =>
    heard.push(String(event.reason)),
  );
  const error = console.error;
  console.error = (...parts) => {
    heard.push(parts.join(' '));
    error(...parts);
  };
  document.pageTestErrors = heard;
};
const recorded = () => ({
  errors: document.pageTestErrors ?? ['the page loaded again: errors unheard'],
  requests: performance.getEntriesByType('resource').map((entry) => entry.name),
});

// A virtual X server of its own: its name, for DISPLAY, and stop().
export async function startDisplay() {
  const server = start(
    'Xvfb',
    ['-displayfd', '1', '-nolisten', 'tcp', '-screen', '0', '1280x1024x24'],
    {stdio: ['ignore', 'pipe', 'ignore']},
  );
  const displayNumber = listen(server.child.stdout);
  await waitFor(displayNumber, 'Xvfb to say its display', (text) =>
    text.endsWith('\n'),
  );
  return {name: `:${displayNumber().trim()}`, stop: server.stop};
}

// WebKitGTK's MiniBrowser, which its WebDriver starts, on an X server of
// its own: the browser, as engines.mjs describes it.
export async function launchWebKit() {
  const display = await startDisplay();
  const port = await freePort();
  const driver = start('WebKitWebDriver', [`--port=${port}`], {
    stdio: 'ignore',
    env: {...process.env, DISPLAY: display.name},
  });
  const base = `http://127.0.0.1:${port}`;
  const send = async (method, path, body) => {
    const response = await fetch(base + path, {
      method,
      headers: {'content-type': 'application/json'},
      body: body && JSON.stringify(body),
    });
    const {value} = await response.json();
    if (!response.ok) {
      throw new Error(`WebKitWebDriver: ${value.error}: ${value.message}`);
    }
    return value;
  };
  await waitFor(
    () =>
      send('GET', '/status').then(
        (status) => status,
        (error) => sleep(10).then(() => error.message),
      ),
    'WebKitWebDriver to say it is ready',
    (status) => status.ready === true,
  );
  const {sessionId, capabilities} = await send('POST', '/session', {
    capabilities: {},
  });
  const session = `/session/${sessionId}`;
  const protocol = {
    call: (declaration, argument) =>
      send('POST', `${session}/execute/sync`, {
        script: `return (${declaration})(arguments[0])`,
        args: [argument],
      }),
    perform: (actions) => send('POST', `${session}/actions`, {actions}),
  };
  return {
    name: 'WebKitGTK',
    version: capabilities.browserVersion,
    open: async (url) => {
      await send('POST', `${session}/url`, {url});
      const opened = tab(protocol);
      await opened.evaluate(recordErrors);
      return {...opened, close: () => opened.evaluate(recorded)};
    },
    close: async () => {
      await send('DELETE', session);
      await driver.stop();
      await display.stop();
    },
  };
}

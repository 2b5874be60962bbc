// make lint's linter over the project's JavaScript (eslint.config.mjs says
// to what rules). The page's scripts run one after the other in one scope, as
// web/build.sh puts them in the page, so they are read as that one script: a
// name that one defines and another uses is neither undefined nor unused.
// Each finding is told by its own file and line. Exits 1 on any finding.
// Usage: node tests/web/lint.mjs (from the repository's top)
import {ESLint} from 'eslint';
import {execFileSync} from 'node:child_process';
import {readFileSync} from 'node:fs';

const eslint = new ESLint({
  cwd: process.cwd(),
  overrideConfigFile: 'tests/web/eslint.config.mjs',
});

// [file, line, column, message] for each finding of the page's scripts.
async function pageFindings() {
  const scripts = execFileSync('bash', ['web/build.sh', '--scripts'], {
    encoding: 'utf8',
  })
    .trim()
    .split('\n');
  const starts = []; // the first line of each script in the whole
  let text = '';
  for (const script of scripts) {
    starts.push(text.split('\n').length);
    text += readFileSync(script, 'utf8');
  }
  const [result] = await eslint.lintText(text, {filePath: 'web/page.js'});
  return result.messages.map((message) => {
    let index = starts.length - 1;
    while (starts[index] > message.line) index -= 1;
    return [
      scripts[index],
      message.line - starts[index] + 1,
      message.column,
      message.message,
    ];
  });
}

// The same of the modules, each read alone.
async function moduleFindings() {
  const findings = [];
  for (const result of await eslint.lintFiles([
    'tests/web/*.mjs',
    'release/cross/*.mjs',
  ])) {
    for (const message of result.messages) {
      findings.push([
        result.filePath.slice(process.cwd().length + 1),
        message.line,
        message.column,
        message.message,
      ]);
    }
  }
  return findings;
}

const findings = [...(await pageFindings()), ...(await moduleFindings())];
for (const [file, line, column, message] of findings) {
  console.log(`${file}:${line}:${column}: ${message}`);
}
process.exitCode = findings.length > 0 ? 1 : 0;

// What make lint holds the page's JavaScript to (lint.mjs runs it): ESLint's
// recommended rules, which find undefined and unused names, and strict
// equality. The page's scripts are classic scripts in a browser; the tests,
// and the WASI runner, are modules under Node, and the tests' callbacks run
// in the page too.
import js from '@eslint/js';
import globals from 'globals';

const rules = {
  ...js.configs.recommended.rules,
  eqeqeq: 'error',
  'no-unused-vars': ['error', {vars: 'all', caughtErrors: 'none'}],
};

export default [
  {
    files: ['web/**/*.js'],
    languageOptions: {
      sourceType: 'script',
      ecmaVersion: 2022,
      globals: globals.browser,
    },
    rules,
  },
  {
    files: ['tests/web/**/*.mjs', 'release/**/*.mjs'],
    languageOptions: {
      sourceType: 'module',
      ecmaVersion: 2022,
      globals: {...globals.node, ...globals.browser},
    },
    rules,
  },
];

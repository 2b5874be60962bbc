// What make lint holds the page's JavaScript to (lint.mjs runs it): ESLint's
// recommended rules, which find undefined and unused names, and strict
// equality. The page's scripts are classic scripts in a browser; the tests,
// and the WASI runner, are modules under Node, and the tests' callbacks run
// in the page too. A window's properties with everyday names are globals
// that a lost declaration would silently fall back on (a helper named frames
// once did): they are named as window's where they are meant.
import js from '@eslint/js';
import globals from 'globals';

const rules = {
  ...js.configs.recommended.rules,
  eqeqeq: 'error',
  'no-unused-vars': ['error', {vars: 'all', caughtErrors: 'none'}],
  'no-restricted-globals': [
    'error',
    ...['blur', 'close', 'closed', 'event', 'external', 'find', 'focus'],
    ...['frames', 'history', 'length', 'locationbar', 'menubar', 'name'],
    ...['open', 'opener', 'origin', 'parent', 'print', 'screen', 'scroll'],
    ...['self', 'status', 'stop', 'toolbar', 'top'],
  ],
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

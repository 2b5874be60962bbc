// The page's first script, alone in its head, so that it runs whatever is
// missing after it: a page cut short by its download, or one whose script
// was altered, which the page's policy then refuses, never runs its main
// script (build.sh). Once the page has loaded, if that script has not
// started, this one says why, as the page's main content, in place of the
// controls, which cannot work. It marks the page as one whose scripts run,
// at once, so that the style shows what is loading as loading.

const kDamagedPage =
  "Questo file della pagina e' incompleto o alterato: scarica di nuovo " +
  'index.html (o tutto lo zip) e aprilo.';

// The main script's start: true once it has run.
let pageStarted = false;
// An error in a script, which is the browser's failure, not the file's.
let scriptFailed = false;

// The reason why the program cannot run, shown in place of the controls;
// where the page was cut before them, alone on it.
function failPage(reason) {
  const root = document.documentElement;
  root.classList.remove('running');
  root.classList.add('failed');
  let shown = document.getElementById('failure');
  if (shown === null) {
    shown = document.createElement('p');
    shown.id = 'failure';
    document.body.append(shown);
  }
  shown.textContent = reason;
  for (const control of document.querySelectorAll('button, textarea')) {
    control.disabled = true;
  }
  // Hidden where the style is not there to hide them too.
  for (const part of document.querySelectorAll('#terminal, header button')) {
    part.hidden = true;
  }
}

document.documentElement.classList.add('scripts');
window.addEventListener('error', () => {
  scriptFailed = true;
});
// An altered style, which the policy refuses too, leaves the page showing
// what is only to be heard and hiding nothing: terminal.css marks the page
// as styled.
window.addEventListener('load', () => {
  const styled =
    getComputedStyle(document.documentElement).getPropertyValue('--styled') !==
    '';
  if (pageStarted && styled) return;
  failPage(
    scriptFailed && styled
      ? 'conto non parte: questo browser non ha potuto eseguire lo script ' +
          'della pagina.'
      : kDamagedPage,
  );
});

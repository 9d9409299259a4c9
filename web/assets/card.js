// A player's card: its called numbers marked, what each row still needs, whether it is in
// play, the latest number and the prizes it has won.
'use strict';

(() => {
  const card = Number(document.body.dataset.card);
  const rows = [...document.querySelectorAll('#card tr')].map(
      (row) => [...row.querySelectorAll('td[data-n]')]);
  const state = document.getElementById('state');
  const needs = document.getElementById('needs');
  const latest = document.getElementById('latest');
  const count = document.getElementById('count');
  const won = document.getElementById('won');

  function draw() {
    const calls = game.calls;
    const called = new Set(calls);
    const last = calls.length > 0 ? calls[calls.length - 1] : 0;
    const lines = rows.map((cells, index) => {
      let missing = 0;
      for (const cell of cells) {
        const number = Number(cell.dataset.n);
        cell.classList.toggle('called', called.has(number) && number !== last);
        cell.classList.toggle('latest', number === last);
        if (!called.has(number)) missing += 1;
      }
      return listItem(missing === 0 ? text('row-full', {R: index + 1}) :
          text('row-needs', {R: index + 1, M: missing}), missing === 0 ? 'full' : '');
    });
    needs.replaceChildren(...lines);
    const playing = game.inPlay.has(card);
    state.textContent = text(playing ? 'in-play' : 'not-in-play');
    state.className = playing ? 'state playing' : 'state out';
    latest.textContent = last > 0 ? String(last) : '\u2013';
    latest.classList.toggle('mine', rows.some((cells) =>
      cells.some((cell) => Number(cell.dataset.n) === last)));
    count.textContent = text('call-count', {K: calls.length});
    const mine = game.prizes.filter((prize) => prize.cards.includes(card));
    won.replaceChildren(...(mine.length === 0 ? [listItem(text('none-yet'), 'none')] : mine.map(
        (prize) => listItem(text('prize-card', {PRIZE: prizeName(prize), K: prize.call}), 'prize'))));
  }

  followGame(draw);
})();

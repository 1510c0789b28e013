// Small helpers that build the page's elements; text always goes in as text, never as markup.

export function byId(id) {
  return document.getElementById(id);
}

export function setText(id, value) {
  const element = byId(id);
  if (element.textContent !== value) element.textContent = value;
}

export function element(tag, textValue, className) {
  const made = document.createElement(tag);
  if (textValue !== undefined && textValue !== null) made.textContent = String(textValue);
  if (className) made.className = className;
  return made;
}

export function row(cells) {
  const tr = document.createElement('tr');
  for (const cell of cells) {
    if (cell instanceof Node) {
      const td = document.createElement('td');
      td.append(cell);
      tr.append(td);
    } else {
      tr.append(element('td', cell));
    }
  }
  return tr;
}

export function fillBody(table, rows, emptyText) {
  const body = table.tBodies[0];
  if (rows.length === 0 && emptyText) {
    const td = element('td', emptyText, 'empty');
    td.colSpan = table.tHead.rows[0].cells.length;
    const tr = document.createElement('tr');
    tr.append(td);
    body.replaceChildren(tr);
    return;
  }
  body.replaceChildren(...rows);
}

export function button(label, onClick) {
  const made = element('button', label);
  made.type = 'button';
  made.addEventListener('click', onClick);
  return made;
}
